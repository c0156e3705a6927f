#pragma once

#include "core/scores/HighScoreTable.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tonnix {

class ClipPlayback;
class EndOfGameDialog;
class NameEntryDialog;
struct SoundOption;

// The windows that end a game, in the order the player meets them. Each step opens its window
// with open() and the next step follows that window's `finished`:
//
//   game over    the end window; OK closes it, and the game is idle again
//   high score   the name window asks for a name and hands it back
//                -> the name goes into the table and the table into the settings file
//                -> when that fails: a warning (and the same words for screen readers)
//                -> the table window, with the fanfare when sound is on
//                -> the table window closes, then the name window, and the game is idle again
//
// The windows of a high score open over the name window, which stays up beneath them until the
// table window has closed. A name window closed from outside before it was answered (the game
// told to end, a logout) enters the score under the name as it stands in the box, and nothing
// else opens.
class GameEnding : public QObject {
    Q_OBJECT

public:
    // `table` is the table the score goes into, kept in the settings file at `settingsPath`;
    // `mainForm` is the window the end windows are centred on and open over.
    GameEnding(QWidget &mainForm, HighScoreTable &table, const QString &settingsPath,
               ClipPlayback &clips, const SoundOption &sound);

    void showGameOver(const QString &reason);
    void showNewHighScore(const QString &reason, const PendingHighScore &entry);

Q_SIGNALS:
    // The last window of the ending has closed.
    void finished();
    // Something screen-reader users are told beside what the windows show: a failed save.
    void announcement(const QString &message);

private:
    enum class Step { Idle, AskingForName, ReportingUnsaved, ShowingTable };

    void openEndWindow(EndOfGameDialog *window, const QString &reason);
    void enterName(const QString &name);
    void reportUnsaved(const QString &reason);
    void showTable();
    void nameWindowClosed();
    void enterBeforeLogout();

    QWidget &mainForm;
    HighScoreTable &table;
    QString settingsPath;
    ClipPlayback &clips;
    const SoundOption &sound;

    Step step = Step::Idle;
    PendingHighScore entry{};
    QPointer<NameEntryDialog> nameWindow;
};

} // namespace tonnix
