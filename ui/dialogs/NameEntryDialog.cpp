#include "ui/dialogs/NameEntryDialog.h"

#include "core/scores/HighScoreTable.h"
#include "ui/DialogStyle.h"
#include "ui/Twips.h"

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

NameEntryDialog::NameEntryDialog(QWidget *mainForm)
    : EndOfGameDialog(
        {"EndHighScore", {3855, 1575}, {120, 90, 3615, 240}, {1200, 1080, 1470, 390}, "OKButton"},
        mainForm)
{
    //: Must fit on one line: the name box covers the line below it.
    question = new QLabel(tr("That's a new high score! Please enter your name:"), this);
    question->setObjectName(QStringLiteral("Label1"));
    question->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    question->setWordWrap(true);
    // The name box covers the label's second line, so the question has to fit on the first.
    // In the face the window was laid out in it just does; Liberation Sans is a pixel or two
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
    // Enter in the name box confirms here and goes no further, so the dialog's default button
    // cannot confirm a second time.
    nameBox->installEventFilter(this);

    connect(okButton(), &QPushButton::clicked, this, &NameEntryDialog::confirmName);

    setTabOrder(nameBox, okButton());
    nameBox->setFocus();
}

QString NameEntryDialog::name() const
{
    return nameBox->text();
}

void NameEntryDialog::confirmName()
{
    if (!nameBox->text().isEmpty()) {
        Q_EMIT nameEntered(nameBox->text());
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tonnix"),
                                tr("Please enter your name"), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QDialog::finished, nameBox, [this] { nameBox->setFocus(); });
    box->open();
}

bool NameEntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nameBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmName();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tonnix
