#include "ui/dialogs/NameEntryDialog.h"

#include "ui/DialogStyle.h"
#include "core/scores/HighScoreTable.h"
#include "ui/dialogs/HighScoresDialog.h"
#include "core/scores/Settings.h"
#include "ui/WindowPlacement.h"
#include "core/sound/Clips.h"
#include "core/sound/SoundOption.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QValidator>

namespace tonnix {

namespace {

// The length limit counts UTF-16 units, so cutting a pasted name at eight can split a character
// outside the Basic Multilingual Plane in two. Half a character would be stored in the settings
// file as garbage; drop it instead.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        for (qsizetype i = 0; i < input.size();) {
            const bool pairStart = input[i].isHighSurrogate() && i + 1 < input.size()
                                   && input[i + 1].isLowSurrogate();
            if (pairStart) {
                i += 2;
            } else if (input[i].isSurrogate()) {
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

} // namespace

NameEntryDialog::NameEntryDialog(HighScoreTable &table, const QString &settingsPath, ClipPlayback &clips,
                           const SoundOption &sound, QWidget *mainForm)
    : QDialog(mainForm, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , table(table)
    , settingsPath(settingsPath)
    , clips(clips)
    , sound(sound)
    , mainForm(mainForm)
{
    setObjectName(QStringLiteral("EndHighScore"));
    setWindowTitle(QStringLiteral("Tonnix"));
    setFont(windowFont());
    setFixedSize(twipsSize(3855, 1575));

    reason = new QLabel(this);
    reason->setObjectName(QStringLiteral("reason"));
    reason->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeInTwips(*reason, 120, 90, 3615, 240);

    Label1 = new QLabel(QStringLiteral("That's a new high score! Please enter your name:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    // The name box covers the label's second line, so the question has to fit on the first.
    // In the classic dialog font it just does; its metric twin on Linux is a pixel or two
    // wider, which two percent closer letters make up for.
    QFont questionFont = font();
    questionFont.setLetterSpacing(QFont::PercentageSpacing, 98);
    Label1->setFont(questionFont);
    placeInTwips(*Label1, 0, 360, 3855, 450);

    name1 = new QLineEdit(this);
    name1->setObjectName(QStringLiteral("name1"));
    name1->setMaxLength(MaxNameLength);
    name1->setValidator(new WholeCharacters(name1));
    name1->setAccessibleName(Label1->text());
    placeInTwips(*name1, 1200, 630, 1455, 285);
    // Enter in the name box commits here and goes no further, so the dialog's default button
    // cannot commit a second time.
    name1->installEventFilter(this);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    placeInTwips(*OKButton, 1200, 1080, 1470, 390);
    connect(OKButton, &QPushButton::clicked, this, &NameEntryDialog::CommitHighScore);

    setTabOrder(name1, OKButton);
    name1->setFocus();
}

void NameEntryDialog::setReason(const QString &text)
{
    reason->setText(text);
    setAccessibleDescription(text);
}

QString NameEntryDialog::reasonText() const
{
    return reason->text();
}

void NameEntryDialog::CommitHighScore()
{
    // The table window and the message box are modal, but a click queued before they opened
    // must not commit the same score twice.
    if (committing)
        return;
    committing = true;

    const QString name = name1->text();
    if (name.isEmpty()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tonnix"),
                        QStringLiteral("Please enter your name"), QMessageBox::Ok, this);
        box.exec();
        name1->setFocus();
        committing = false;
        return;
    }

    table.InsertPending(name);
    // A score that cannot be written still stands in this run's table; there is nothing the
    // player could do about it here.
    SaveHighScores(settingsPath, table);

    HighScoresDialog tableWindow(table, this);
    if (mainForm)
        CentreOnMain(tableWindow, *mainForm);
    if (sound.isOn())
        clips.PlayClip(ClipHighScore, ClipMode::Asynchronous);
    tableWindow.exec();

    accept();
}

// Escape lands here; the window stays until a name is confirmed.
void NameEntryDialog::reject() {}

// accept() closes the dialog without passing through here, so only the window manager's close
// request and close() from outside are refused.
void NameEntryDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

bool NameEntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == name1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CommitHighScore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tonnix
