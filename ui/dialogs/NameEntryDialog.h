#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tonnix {

class ClipPlayback;
class HighScoreTable;
struct SoundOption;

// Tells the player the score is a new high score and asks for a name. The only way out is a
// successful CommitHighScore: the window has no close button and refuses the window manager's
// close request and Escape. Create it anew for each game (a local shown with exec()), so the
// name box starts empty.
class NameEntryDialog : public QDialog {
    Q_OBJECT

public:
    // `table` must hold pendingSlot and pendingScore; the new entry is written to `settingsPath`.
    // `mainForm` is the parent and the window the table window is centred on.
    NameEntryDialog(HighScoreTable &table, const QString &settingsPath, ClipPlayback &clips,
                 const SoundOption &sound, QWidget *mainForm);

    void setReason(const QString &text);
    QString reasonText() const;

    // Refuses an empty name with a message; otherwise stores the name (blanks only make an empty
    // name), writes the table, plays the fanfare when sound is on, shows the table window and
    // closes this window when the table window closes.
    void CommitHighScore();

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HighScoreTable &table;
    QString settingsPath;
    ClipPlayback &clips;
    const SoundOption &sound;
    QPointer<QWidget> mainForm;
    bool committing = false;

    QLabel *reason = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *name1 = nullptr;
    QPushButton *OKButton = nullptr;
};

} // namespace tonnix
