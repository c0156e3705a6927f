<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Credits</name>
    <message>
        <source>Version 2</source>
        <translation>Version 2</translation>
    </message>
    <message>
        <source>Designed and written by Teodric.</source>
        <translation>Conçu et écrit par Teodric.</translation>
    </message>
    <message>
        <source>To download and find out more about</source>
        <extracomment>First line of a credit whose second line is “Norvane products...”; the next credit goes on “...click here to visit the Norvane web site.”</extracomment>
        <translation>Pour télécharger les produits Norvane</translation>
    </message>
    <message>
        <source>Norvane products...</source>
        <extracomment>Second line, below “To download and find out more about”.</extracomment>
        <translation>et en savoir plus...</translation>
    </message>
    <message>
        <source>...click here to visit the Norvane web site.</source>
        <translation>...cliquez ici pour visiter le site Norvane.</translation>
    </message>
    <message>
        <source>Alternatively, email Teodric at</source>
        <extracomment>The second line is the e-mail address, which stays as it is.</extracomment>
        <translation>Ou écrivez à Teodric à l’adresse</translation>
    </message>
    <message>
        <source>Click here for information about registering</source>
        <extracomment>First line of a credit whose second line is “Tonnix.”</extracomment>
        <translation>Cliquez ici pour savoir comment</translation>
    </message>
    <message>
        <source>Tonnix.</source>
        <extracomment>Second line, below “Click here for information about registering”.</extracomment>
        <translation>enregistrer votre copie de Tonnix.</translation>
    </message>
</context>
<context>
    <name>Pads</name>
    <message>
        <source>Blue pad, top right</source>
        <translation>Zone bleue, en haut à droite</translation>
    </message>
    <message>
        <source>Red pad, top left</source>
        <translation>Zone rouge, en haut à gauche</translation>
    </message>
    <message>
        <source>Green pad, bottom left</source>
        <translation>Zone verte, en bas à gauche</translation>
    </message>
    <message>
        <source>Yellow pad, bottom right</source>
        <translation>Zone jaune, en bas à droite</translation>
    </message>
    <message>
        <source>Key %1 or keypad %2</source>
        <extracomment>%1 is a letter key, %2 a digit on the numeric keypad.</extracomment>
        <translation>Touche %1 ou pavé numérique %2</translation>
    </message>
</context>
<context>
    <name>ProfileFile</name>
    <message>
        <source>It is not a regular file</source>
        <translation>Ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>It is a link to %1, which does not exist</source>
        <translation>C’est un lien vers %1, qui n’existe pas</translation>
    </message>
    <message>
        <source>The file is read-only</source>
        <translation>Le fichier est en lecture seule</translation>
    </message>
    <message>
        <source>The file&apos;s owner could not be kept: %1</source>
        <translation>Le propriétaire du fichier n’a pas pu être conservé&#xa0;: %1</translation>
    </message>
    <message>
        <source>It is written in UTF-32, which Tonnix cannot read</source>
        <translation>Il est écrit en UTF-32, que Tonnix ne sait pas lire</translation>
    </message>
    <message>
        <source>Its UTF-16 text ends in the middle of a character</source>
        <translation>Son texte UTF-16 s’arrête au milieu d’un caractère</translation>
    </message>
    <message>
        <source>It is a link that another user made in a folder that others can write, and Tonnix does not follow it</source>
        <translation>C’est un lien qu’un autre utilisateur a créé dans un dossier où d’autres peuvent écrire, et Tonnix ne le suit pas</translation>
    </message>
</context>
<context>
    <name>RoundController</name>
    <message>
        <source>You hit the wrong colour. You scored %1.</source>
        <translation>Mauvaise couleur. Votre score&#xa0;: %1.</translation>
    </message>
    <message>
        <source>You ran out of time. You scored %1.</source>
        <translation>Temps écoulé. Votre score&#xa0;: %1.</translation>
    </message>
    <message>
        <source>You scored the maximum of 100</source>
        <translation>Vous avez atteint le score maximal de 100</translation>
    </message>
    <message>
        <source>Round %1, your turn</source>
        <translation>Manche %1, à vous de jouer</translation>
    </message>
    <message>
        <source>Game over, you scored %1</source>
        <translation>Partie terminée, votre score&#xa0;: %1</translation>
    </message>
    <message>
        <source>Round %1, your turn, no time limit</source>
        <translation>Manche %1, à vous de jouer, sans limite de temps</translation>
    </message>
    <message>
        <source>Round %1, your turn, %2 seconds per press</source>
        <extracomment>%2 is a whole number of seconds.</extracomment>
        <translation>Manche %1, à vous de jouer, %2 secondes par appui</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The folder %1 could not be made</source>
        <translation>Le dossier %1 n’a pas pu être créé</translation>
    </message>
    <message>
        <source>Another copy of Tonnix kept the file locked for more than a second</source>
        <translation>Une autre instance de Tonnix a verrouillé le fichier plus d’une seconde</translation>
    </message>
    <message>
        <source>Something that is no lock file is at %1.lock and cannot be removed: %2</source>
        <translation>Quelque chose qui n’est pas un fichier de verrou se trouve à %1.lock et ne peut pas être supprimé&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>tonnix::AboutDialog</name>
    <message>
        <source>About Tonnix</source>
        <translation>À propos de Tonnix</translation>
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
        <translation>Plateau</translation>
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
        <translation>Votre score n’a pas pu être enregistré.</translation>
    </message>
    <message>
        <source>File: %1
Reason: %2

The table shows it until you close Tonnix.</source>
        <extracomment>%1 is the path of the settings file, %2 the reason the system gave.</extracomment>
        <translation>Fichier&#xa0;: %1
Raison&#xa0;: %2

La liste des meilleurs scores l’affiche jusqu’à la fermeture de Tonnix.</translation>
    </message>
</context>
<context>
    <name>tonnix::HighScoresDialog</name>
    <message>
        <source>High Scores</source>
        <translation>Meilleurs scores</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>High Scores (5 s per press)</source>
        <extracomment>The title of the table of games played with 5 seconds per press.</extracomment>
        <translation>Meilleurs scores (5 s par appui)</translation>
    </message>
    <message>
        <source>High Scores (10 s per press)</source>
        <translation>Meilleurs scores (10 s par appui)</translation>
    </message>
    <message>
        <source>High Scores (no time limit)</source>
        <extracomment>The title of the table of games played without a time limit per press.</extracomment>
        <translation>Meilleurs scores (sans limite de temps)</translation>
    </message>
</context>
<context>
    <name>tonnix::HighScoresTableArea</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Place</source>
        <extracomment>The header of the column of places in the high-score table: 1 to 10.</extracomment>
        <translation>Rang</translation>
    </message>
</context>
<context>
    <name>tonnix::MainWindow</name>
    <message>
        <source>&amp;New Game   F2</source>
        <extracomment>The button below the board; the key after the spaces starts a game too.</extracomment>
        <translation>&amp;Nouvelle partie   F2</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Jeu</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouvelle partie</translation>
    </message>
    <message>
        <source>&amp;High Scores</source>
        <translation>&amp;Meilleurs scores</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Animated Borders</source>
        <extracomment>The colour patches in the four corners of the window change colour slowly.</extracomment>
        <translation>Coins &amp;animés</translation>
    </message>
    <message>
        <source>&amp;Sound</source>
        <translation>&amp;Son</translation>
    </message>
    <message>
        <source>Sound &amp;Type</source>
        <extracomment>A menu of instruments.</extracomment>
        <translation>&amp;Type de son</translation>
    </message>
    <message>
        <source>&amp;Drums</source>
        <translation>&amp;Batterie</translation>
    </message>
    <message>
        <source>&amp;Guitar</source>
        <translation>&amp;Guitare</translation>
    </message>
    <message>
        <source>&amp;Organ</source>
        <translation>&amp;Orgue</translation>
    </message>
    <message>
        <source>&amp;Piano</source>
        <translation>&amp;Piano</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;View Help</source>
        <translation>Afficher l’&amp;aide</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos de Tonnix</translation>
    </message>
    <message>
        <source>Windows Write or TONNIX.WRI not found</source>
        <extracomment>Shown when the help page cannot be opened. Windows Write is a program and TONNIX.WRI a file: both names stay as they are.</extracomment>
        <translation>Windows Write ou TONNIX.WRI introuvable</translation>
    </message>
    <message>
        <source>Time per &amp;Press</source>
        <extracomment>How long the player may take over each press; each choice keeps its own high scores.</extracomment>
        <translation>&amp;Délai par appui</translation>
    </message>
    <message>
        <source>&amp;2.5 Seconds</source>
        <translation>&amp;2,5 secondes</translation>
    </message>
    <message>
        <source>&amp;5 Seconds</source>
        <translation>&amp;5 secondes</translation>
    </message>
    <message>
        <source>&amp;10 Seconds</source>
        <translation>&amp;10 secondes</translation>
    </message>
    <message>
        <source>&amp;No Limit</source>
        <translation>&amp;Sans limite</translation>
    </message>
    <message>
        <source>The help page could not be opened.</source>
        <extracomment>Shown when F1 finds no help page or the desktop cannot show it.</extracomment>
        <translation>La page d’aide n’a pas pu être ouverte.</translation>
    </message>
    <message>
        <source>No help page was found beside the program or in its installed data.</source>
        <translation>Aucune page d’aide n’a été trouvée à côté du programme ni dans ses données installées.</translation>
    </message>
    <message>
        <source>The desktop has no program to show %1.</source>
        <extracomment>%1 is the path of the help page.</extracomment>
        <translation>Le bureau n’a aucun programme pour afficher %1.</translation>
    </message>
</context>
<context>
    <name>tonnix::NameEntryDialog</name>
    <message>
        <source>That&apos;s a new high score! Please enter your name:</source>
        <extracomment>Must fit on one line: the name box covers the line below it.</extracomment>
        <translation>Nouveau meilleur score&#xa0;! Entrez votre nom&#xa0;:</translation>
    </message>
    <message>
        <source>Please enter your name</source>
        <translation>Veuillez entrer votre nom</translation>
    </message>
</context>
</TS>
