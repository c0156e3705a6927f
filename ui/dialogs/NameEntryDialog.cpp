#include "ui/dialogs/NameEntryDialog.h"

#include "core/scores/HighScoreTable.h"
#include "core/scores/Settings.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"
#include "ui/DialogStyle.h"
#include "ui/Twips.h"
#include "ui/WindowPlacement.h"
#include "ui/dialogs/HighScoresDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QValidator>

#include <cstdio>

namespace tonnix {

namespace {

// The length limit counts UTF-16 units, so cutting a pasted name at eight can split a character
// outside the Basic Multilingual Plane in two. Half a character would be stored in the settings
// file as garbage; drop it instead. A pasted line break has no place in a name that is one line of
// the file (it would come back as a blank after a restart) and one line of the table window: drop
// every kind of one as well.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;

    static bool isLineBreak(QChar c)
    {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        case 0x0085: // next line
        case 0x2028: // line separator
        case 0x2029: // paragraph separator
            return true;
        default: return false;
        }
    }

    State validate(QString &input, int &pos) const override
    {
        for (qsizetype i = 0; i < input.size();) {
            const bool pairStart =
                input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
            if (pairStart) {
                i += 2;
            } else if (input[i].isSurrogate() || isLineBreak(input[i])) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        return Acceptable;
    }
};

constexpr int QuestionTop = 360;
constexpr int NameBoxTop = 630;

} // namespace

NameEntryDialog::NameEntryDialog(HighScoreTable &table, const PendingHighScore &entry,
                                 const QString &settingsPath, ClipPlayback &clips,
                                 const SoundOption &sound, QWidget *mainForm)
    : EndOfGameDialog(
        {"EndHighScore", {3855, 1575}, {120, 90, 3615, 240}, {1200, 1080, 1470, 390}, "OKButton"},
        mainForm)
    , table(table)
    , entry(entry)
    , settingsPath(settingsPath)
    , clips(clips)
    , sound(sound)
    , mainForm(mainForm)
{
    //: Must fit on one line: the name box covers the line below it.
    question = new QLabel(tr("That's a new high score! Please enter your name:"), this);
    question->setObjectName(QStringLiteral("Label1"));
    question->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    question->setWordWrap(true);
    // The name box covers the label's second line, so the question has to fit on the first.
    // In the classic dialog font it just does; its metric twin on Linux is a pixel or two
    // wider, which two percent closer letters make up for. A wider face takes a smaller size.
    QFont questionFont = font();
    questionFont.setLetterSpacing(QFont::PercentageSpacing, 98);
    placeInTwips(*question, 0, QuestionTop, 3855, 450);
    setFittingFont(*question, questionFont, twipsToPixels(NameBoxTop) - twipsToPixels(QuestionTop));

    nameBox = new QLineEdit(this);
    nameBox->setObjectName(QStringLiteral("name1"));
    nameBox->setMaxLength(MaxNameLength);
    nameBox->setValidator(new WholeCharacters(nameBox));
    nameBox->setAccessibleName(question->text());
    placeInTwips(*nameBox, 1200, NameBoxTop, 1455, 285);
    // Eight letters of some scripts are wider than the box; they show whole, only smaller.
    shrinkFontToFitText(*nameBox);
    // Enter in the name box commits here and goes no further, so the dialog's default button
    // cannot commit a second time.
    nameBox->installEventFilter(this);

    connect(okButton(), &QPushButton::clicked, this, &NameEntryDialog::commitHighScore);

    setTabOrder(nameBox, okButton());
    nameBox->setFocus();

    // A logout may end the game without a word once this request is answered.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &NameEntryDialog::enterBeforeLogout);
}

void NameEntryDialog::commitHighScore()
{
    // The table window and the message boxes are modal, but a click queued before they opened
    // must not commit the same score twice; after a commit the flag stays set.
    if (committing)
        return;
    committing = true;

    const QString name = nameBox->text();
    if (name.isEmpty()) {
        auto *box = openMessage(QMessageBox::Information, tr("Please enter your name"));
        connect(box, &QDialog::finished, this, [this] {
            nameBox->setFocus();
            committing = false;
        });
        return;
    }

    entered = true;
    const FileResult saved = saveNewHighScore(settingsPath, table, entry, name);
    if (saved)
        showTable();
    else
        reportUnsaved(saved.reason());
}

void NameEntryDialog::done(int result)
{
    if (!entered && result == QDialog::Rejected) {
        entered = true;
        const FileResult saved = saveNewHighScore(settingsPath, table, entry, nameBox->text());
        if (!saved) {
            std::fprintf(stderr, "tonnix: the new high score could not be saved in %s: %s\n",
                         qPrintable(QDir::toNativeSeparators(settingsPath)),
                         qPrintable(saved.reason()));
        }
    }
    EndOfGameDialog::done(result);
}

void NameEntryDialog::enterBeforeLogout()
{
    if (entered)
        return;
    // "Please enter your name" may be up; it goes first.
    const auto boxes = findChildren<QDialog *>(QString(), Qt::FindDirectChildrenOnly);
    for (QDialog *box : boxes)
        box->done(QDialog::Rejected);
    done(QDialog::Rejected);
}

QMessageBox *NameEntryDialog::openMessage(QMessageBox::Icon icon, const QString &text)
{
    auto *box = new QMessageBox(icon, QStringLiteral("Tonnix"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

// The entry stands in the table for the rest of the run, but a player who believed it kept would
// look for it in vain next time. The table follows once the player has read it.
void NameEntryDialog::reportUnsaved(const QString &reason)
{
    const QString unsaved = tr("Your high score could not be saved.");
    Q_EMIT announcement(unsaved);
    QMessageBox *box = openMessage(QMessageBox::Warning, unsaved);
    box->setObjectName(QStringLiteral("scoreNotSaved"));
    //: %1 is the path of the settings file, %2 the reason the system gave.
    box->setInformativeText(tr("File: %1\nReason: %2\n\n"
                               "The table shows it until you close Tonnix.")
                                .arg(QDir::toNativeSeparators(settingsPath), reason));
    // The program closing ends this window before the box: then the box leads nowhere.
    connect(box, &QDialog::finished, this, [this] {
        if (isVisible())
            showTable();
    });
}

void NameEntryDialog::showTable()
{
    auto *tableWindow = new HighScoresDialog(table, this);
    tableWindow->setAttribute(Qt::WA_DeleteOnClose);
    if (mainForm)
        centreOnMain(*tableWindow, *mainForm);
    if (sound.isOn())
        clips.playClip(Clip::HighScore, ClipMode::Asynchronous);
    connect(tableWindow, &QDialog::finished, this, &QDialog::accept);
    tableWindow->open();
}

bool NameEntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nameBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            commitHighScore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tonnix
