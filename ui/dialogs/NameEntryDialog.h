#pragma once

#include "core/scores/HighScoreTable.h"
#include "ui/dialogs/EndOfGameDialog.h"

#include <QMessageBox>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tonnix {

class ClipPlayback;
struct SoundOption;

// Tells the player the score is a new high score and asks for a name; the only way out is a
// confirmed name. Create it anew for each game, so the name box starts empty.
class NameEntryDialog : public EndOfGameDialog {
    Q_OBJECT

public:
    // `entry` is the score waiting for a name; it goes into `table` and into the settings file
    // at `settingsPath`. `mainForm` is the parent and the window the table window is centred on.
    NameEntryDialog(HighScoreTable &table, const PendingHighScore &entry,
                    const QString &settingsPath, ClipPlayback &clips, const SoundOption &sound,
                    QWidget *mainForm);

    // Refuses an empty name with a message; otherwise stores the name (blanks only make an empty
    // name), writes the table (saying so when that fails), plays the fanfare when sound is on,
    // shows the table window and closes this window when the table window closes. Returns at
    // once: each window along the way is opened modal and the next step follows its closing.
    void commitHighScore();

    // Closed from outside before the name was entered (the game told to end by a logout, `kill`
    // or its terminal going away): the score goes into the table with the name as it stands in
    // the box, an empty one as an empty name, and no further window opens. The desktop session's
    // request for data before a logout closes it so too.
    void done(int result) override;

Q_SIGNALS:
    // Something screen-reader users are told beside what the window shows: a failed save.
    void announcement(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enterBeforeLogout();
    QMessageBox *openMessage(QMessageBox::Icon icon, const QString &text);
    void reportUnsaved(const QString &reason);
    void showTable();

    HighScoreTable &table;
    PendingHighScore entry;
    QString settingsPath;
    ClipPlayback &clips;
    const SoundOption &sound;
    QPointer<QWidget> mainForm;
    bool committing = false;
    bool entered = false; // the score has gone to the table, saved or not

    QLabel *question = nullptr;
    QLineEdit *nameBox = nullptr;
};

} // namespace tonnix
