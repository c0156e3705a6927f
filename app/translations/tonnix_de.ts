<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Credits</name>
    <message>
        <source>Version 2</source>
        <translation>Version 2</translation>
    </message>
    <message>
        <source>Designed and written by Teodric.</source>
        <translation>Entworfen und geschrieben von Teodric.</translation>
    </message>
    <message>
        <source>To download and find out more about</source>
        <extracomment>First line of a credit whose second line is “Norvane products...”; the next credit goes on “...click here to visit the Norvane web site.”</extracomment>
        <translation>Um Norvane-Produkte herunterzuladen</translation>
    </message>
    <message>
        <source>Norvane products...</source>
        <extracomment>Second line, below “To download and find out more about”.</extracomment>
        <translation>und mehr über sie zu erfahren...</translation>
    </message>
    <message>
        <source>...click here to visit the Norvane web site.</source>
        <translation>...klick hier für die Website von Norvane.</translation>
    </message>
    <message>
        <source>Alternatively, email Teodric at</source>
        <extracomment>The second line is the e-mail address, which stays as it is.</extracomment>
        <translation>Oder schreib Teodric eine E-Mail an</translation>
    </message>
    <message>
        <source>Click here for information about registering</source>
        <extracomment>First line of a credit whose second line is “Tonnix.”</extracomment>
        <translation>Klick hier für Informationen zur</translation>
    </message>
    <message>
        <source>Tonnix.</source>
        <extracomment>Second line, below “Click here for information about registering”.</extracomment>
        <translation>Registrierung von Tonnix.</translation>
    </message>
</context>
<context>
    <name>Pads</name>
    <message>
        <source>Blue pad, top right</source>
        <translation>Blaues Feld, oben rechts</translation>
    </message>
    <message>
        <source>Red pad, top left</source>
        <translation>Rotes Feld, oben links</translation>
    </message>
    <message>
        <source>Green pad, bottom left</source>
        <translation>Grünes Feld, unten links</translation>
    </message>
    <message>
        <source>Yellow pad, bottom right</source>
        <translation>Gelbes Feld, unten rechts</translation>
    </message>
    <message>
        <source>Key %1 or keypad %2</source>
        <extracomment>%1 is a letter key, %2 a digit on the numeric keypad.</extracomment>
        <translation>Taste %1 oder Ziffernblock %2</translation>
    </message>
</context>
<context>
    <name>ProfileFile</name>
    <message>
        <source>It is not a regular file</source>
        <translation>Es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>It is a link to %1, which does not exist</source>
        <translation>Es verweist auf %1, das nicht existiert</translation>
    </message>
    <message>
        <source>The file is read-only</source>
        <translation>Die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>The file&apos;s owner could not be kept: %1</source>
        <translation>Der Eigentümer der Datei konnte nicht beibehalten werden: %1</translation>
    </message>
    <message>
        <source>It is written in UTF-32, which Tonnix cannot read</source>
        <translation>Es ist in UTF-32 geschrieben, das Tonnix nicht lesen kann</translation>
    </message>
    <message>
        <source>Its UTF-16 text ends in the middle of a character</source>
        <translation>Sein UTF-16-Text endet mitten in einem Zeichen</translation>
    </message>
    <message>
        <source>It is a link that another user made in a folder that others can write, and Tonnix does not follow it</source>
        <translation>Es ist eine Verknüpfung, die ein anderer Benutzer in einem Ordner angelegt hat, in den auch andere schreiben dürfen, und Tonnix folgt ihr nicht</translation>
    </message>
</context>
<context>
    <name>RoundController</name>
    <message>
        <source>You hit the wrong colour. You scored %1.</source>
        <translation>Falsche Farbe getroffen. Punktzahl: %1.</translation>
    </message>
    <message>
        <source>You ran out of time. You scored %1.</source>
        <translation>Die Zeit ist um. Punktzahl: %1.</translation>
    </message>
    <message>
        <source>You scored the maximum of 100</source>
        <translation>Du hast die Höchstpunktzahl 100 erreicht</translation>
    </message>
    <message>
        <source>Round %1, your turn</source>
        <translation>Runde %1, du bist dran</translation>
    </message>
    <message>
        <source>Game over, you scored %1</source>
        <translation>Spiel vorbei, deine Punktzahl: %1</translation>
    </message>
    <message>
        <source>Round %1, your turn, no time limit</source>
        <translation>Runde %1, du bist dran, ohne Zeitlimit</translation>
    </message>
    <message>
        <source>Round %1, your turn, %2 seconds per press</source>
        <extracomment>%2 is a whole number of seconds.</extracomment>
        <translation>Runde %1, du bist dran, %2 Sekunden pro Druck</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The folder %1 could not be made</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Another copy of Tonnix kept the file locked for more than a second</source>
        <translation>Ein anderes laufendes Tonnix hat die Datei länger als eine Sekunde gesperrt</translation>
    </message>
    <message>
        <source>Something that is no lock file is at %1.lock and cannot be removed: %2</source>
        <translation>An der Stelle von %1.lock liegt etwas, das keine Sperrdatei ist, und es lässt sich nicht entfernen: %2</translation>
    </message>
</context>
<context>
    <name>tonnix::AboutDialog</name>
    <message>
        <source>About Tonnix</source>
        <translation>Über Tonnix</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tonnix::BoardView</name>
    <message>
        <source>Board</source>
        <translation>Spielbrett</translation>
    </message>
</context>
<context>
    <name>tonnix::EndOfGameDialog</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>tonnix::GameEnding</name>
    <message>
        <source>Your high score could not be saved.</source>
        <translation>Dein Highscore konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>File: %1
Reason: %2

The table shows it until you close Tonnix.</source>
        <extracomment>%1 is the path of the settings file, %2 the reason the system gave.</extracomment>
        <translation>Datei: %1
Grund: %2

Die Bestenliste zeigt ihn, bis du Tonnix beendest.</translation>
    </message>
</context>
<context>
    <name>tonnix::HighScoresDialog</name>
    <message>
        <source>High Scores</source>
        <translation>Bestenliste</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>High Scores (5 s per press)</source>
        <extracomment>The title of the table of games played with 5 seconds per press.</extracomment>
        <translation>Bestenliste (5 s pro Druck)</translation>
    </message>
    <message>
        <source>High Scores (10 s per press)</source>
        <translation>Bestenliste (10 s pro Druck)</translation>
    </message>
    <message>
        <source>High Scores (no time limit)</source>
        <extracomment>The title of the table of games played without a time limit per press.</extracomment>
        <translation>Bestenliste (ohne Zeitlimit)</translation>
    </message>
</context>
<context>
    <name>tonnix::HighScoresTableArea</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>Place</source>
        <extracomment>The header of the column of places in the high-score table: 1 to 10.</extracomment>
        <translation>Platz</translation>
    </message>
</context>
<context>
    <name>tonnix::MainWindow</name>
    <message>
        <source>&amp;New Game   F2</source>
        <extracomment>The button below the board; the key after the spaces starts a game too.</extracomment>
        <translation>&amp;Neues Spiel   F2</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Spiel</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;High Scores</source>
        <translation>&amp;Bestenliste</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Animated Borders</source>
        <extracomment>The colour patches in the four corners of the window change colour slowly.</extracomment>
        <translation>&amp;Animierte Ecken</translation>
    </message>
    <message>
        <source>&amp;Sound</source>
        <translation>&amp;Ton</translation>
    </message>
    <message>
        <source>Sound &amp;Type</source>
        <extracomment>A menu of instruments.</extracomment>
        <translation>&amp;Klangfarbe</translation>
    </message>
    <message>
        <source>&amp;Drums</source>
        <translation>&amp;Schlagzeug</translation>
    </message>
    <message>
        <source>&amp;Guitar</source>
        <translation>&amp;Gitarre</translation>
    </message>
    <message>
        <source>&amp;Organ</source>
        <translation>&amp;Orgel</translation>
    </message>
    <message>
        <source>&amp;Piano</source>
        <translation>&amp;Klavier</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;View Help</source>
        <translation>&amp;Hilfe anzeigen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber Tonnix</translation>
    </message>
    <message>
        <source>Windows Write or TONNIX.WRI not found</source>
        <extracomment>Shown when the help page cannot be opened. Windows Write is a program and TONNIX.WRI a file: both names stay as they are.</extracomment>
        <translation>Windows Write oder TONNIX.WRI nicht gefunden</translation>
    </message>
    <message>
        <source>Time per &amp;Press</source>
        <extracomment>How long the player may take over each press; each choice keeps its own high scores.</extracomment>
        <translation>&amp;Zeit pro Druck</translation>
    </message>
    <message>
        <source>&amp;2.5 Seconds</source>
        <translation>&amp;2,5 Sekunden</translation>
    </message>
    <message>
        <source>&amp;5 Seconds</source>
        <translation>&amp;5 Sekunden</translation>
    </message>
    <message>
        <source>&amp;10 Seconds</source>
        <translation>&amp;10 Sekunden</translation>
    </message>
    <message>
        <source>&amp;No Limit</source>
        <translation>&amp;Unbegrenzt</translation>
    </message>
    <message>
        <source>The help page could not be opened.</source>
        <extracomment>Shown when F1 finds no help page or the desktop cannot show it.</extracomment>
        <translation>Die Hilfeseite konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>No help page was found beside the program or in its installed data.</source>
        <translation>Weder neben dem Programm noch bei seinen installierten Daten wurde eine Hilfeseite gefunden.</translation>
    </message>
    <message>
        <source>The desktop has no program to show %1.</source>
        <extracomment>%1 is the path of the help page.</extracomment>
        <translation>Die Arbeitsumgebung hat kein Programm, das %1 anzeigt.</translation>
    </message>
</context>
<context>
    <name>tonnix::NameEntryDialog</name>
    <message>
        <source>That&apos;s a new high score! Please enter your name:</source>
        <extracomment>Must fit on one line: the name box covers the line below it.</extracomment>
        <translation>Neuer Highscore! Bitte gib deinen Namen ein:</translation>
    </message>
    <message>
        <source>Please enter your name</source>
        <translation>Bitte gib deinen Namen ein</translation>
    </message>
</context>
</TS>
