#include "ui/GameEnding.h"

#include "core/scores/Settings.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"
#include "ui/WindowPlacement.h"
#include "ui/dialogs/GameOverDialog.h"
#include "ui/dialogs/HighScoresDialog.h"
#include "ui/dialogs/NameEntryDialog.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <utility>

namespace tonnix {

GameEnding::GameEnding(QWidget &mainForm, HighScoreTable &table, const QString &settingsPath,
                       ClipPlayback &clips, const SoundOption &sound)
    : QObject(&mainForm)
    , mainForm(mainForm)
    , table(table)
    , settingsPath(settingsPath)
    , clips(clips)
    , sound(sound)
{
    // A logout may end the game without a word once this request is answered.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &GameEnding::enterBeforeLogout);
}

void GameEnding::showGameOver(const QString &reason)
{
    auto *window = new GameOverDialog(&mainForm);
    connect(window, &QDialog::finished, this, &GameEnding::finished);
    openEndWindow(window, reason);
}

void GameEnding::showNewHighScore(const QString &reason, const PendingHighScore &waiting)
{
    entry = waiting;
    step = Step::AskingForName;
    nameWindow = new NameEntryDialog(&mainForm);
    connect(nameWindow, &NameEntryDialog::nameEntered, this, &GameEnding::enterName);
    connect(nameWindow, &QDialog::finished, this, &GameEnding::nameWindowClosed);
    openEndWindow(nameWindow, reason);
}

void GameEnding::openEndWindow(EndOfGameDialog *window, const QString &reason)
{
    centreOnMainClient(*window, mainForm);
    window->setReason(reason);
    // Made anew for each game, so each starts afresh (an empty name box).
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

// The table is taken from the file again and merged with what other copies saved meanwhile; the
// entry stays in it for the rest of the run, saved or not.
void GameEnding::enterName(const QString &name)
{
    // A second Enter queued before the next window opened finds the name already entered.
    if (step != Step::AskingForName)
        return;
    const FileResult saved = saveNewHighScore(settingsPath, table, entry, name);
    if (saved)
        showTable();
    else
        reportUnsaved(saved.reason());
}

// A player who believed the score kept would look for it in vain next time. The table follows
// once the player has read it.
void GameEnding::reportUnsaved(const QString &reason)
{
    step = Step::ReportingUnsaved;
    const QString unsaved = tr("Your high score could not be saved.");
    Q_EMIT announcement(unsaved);
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tonnix"), unsaved,
                                QMessageBox::Ok, nameWindow);
    box->setObjectName(QStringLiteral("scoreNotSaved"));
    //: %1 is the path of the settings file, %2 the reason the system gave.
    box->setInformativeText(tr("File: %1\nReason: %2\n\n"
                               "The table shows it until you close Tonnix.")
                                .arg(QDir::toNativeSeparators(settingsPath), reason));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The program closing ends the name window before the box: then the box leads nowhere.
    connect(box, &QDialog::finished, this, [this] {
        if (step == Step::ReportingUnsaved)
            showTable();
    });
    box->open();
}

void GameEnding::showTable()
{
    step = Step::ShowingTable;
    // Read anew from the table, which now holds the new entry.
    auto *tableWindow = new HighScoresDialog(table, nameWindow);
    tableWindow->setAttribute(Qt::WA_DeleteOnClose);
    centreOnMain(*tableWindow, mainForm);
    if (sound.isOn())
        clips.playClip(Clip::HighScore, ClipMode::Asynchronous);
    connect(tableWindow, &QDialog::finished, this, [this] {
        if (step == Step::ShowingTable && nameWindow)
            nameWindow->accept();
    });
    tableWindow->open();
}

void GameEnding::nameWindowClosed()
{
    const Step was = std::exchange(step, Step::Idle);
    if (was == Step::Idle)
        return; // closed a second time on its way out
    if (was == Step::AskingForName && nameWindow) {
        // Closed from outside before a name was given: the score goes in under the name as it
        // stands in the box. The window may be on its way out with the program, so the place
        // left to say that the save failed is standard error.
        const FileResult saved = saveNewHighScore(settingsPath, table, entry, nameWindow->name());
        if (!saved) {
            std::fprintf(stderr, "tonnix: the new high score could not be saved in %s: %s\n",
                         qPrintable(QDir::toNativeSeparators(settingsPath)),
                         qPrintable(saved.reason()));
        }
    }
    Q_EMIT finished();
}

void GameEnding::enterBeforeLogout()
{
    if (step != Step::AskingForName || !nameWindow)
        return;
    // "Please enter your name" may be up; it goes first.
    const auto boxes = nameWindow->findChildren<QDialog *>(QString(), Qt::FindDirectChildrenOnly);
    for (QDialog *box : boxes)
        box->done(QDialog::Rejected);
    nameWindow->done(QDialog::Rejected);
}

} // namespace tonnix
