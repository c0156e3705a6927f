#include "ui/dialogs/HighScoresDialog.h"

#include "core/scores/HighScoreTable.h"
#include "ui/DialogStyle.h"
#include "ui/dialogs/HighScoresAccessible.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tonnix {

static_assert(HighScoresTableArea::Rows == HighScoresDialog::Rows);

namespace {

QLabel *makeTableLabel(QWidget *parent, const QString &objectName, Qt::Alignment alignment,
                       const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(tableFont());
    label->setAlignment(alignment | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Eight wide letters are wider than the name's place: such a name takes a smaller size of the
// table's font, set lower by as much as it is smaller so that it stands on the line of its score.
void fitNameToLabel(QLabel &label)
{
    const QFont own = label.font();
    const QFont fitting = fontFitting(own, label.text(), label.contentsRect().width());
    if (fitting == own)
        return;
    label.setContentsMargins(0, QFontMetrics(own).ascent() - QFontMetrics(fitting).ascent(), 0, 0);
    label.setFont(fitting);
}

// The background picture at `size`. QIcon takes highscores@2x.png on a screen of device-pixel
// ratio 2 (QPixmap would not), and keeps the pixmap it hands out in Qt's pixmap cache under the
// key of the picture it loaded: a new icon for each table window would load the picture anew
// and leave one more copy of it (650 kB) in the cache each time, until the cache is full. One
// icon for the run is found there again.
QPixmap backgroundPicture(QSize size)
{
    static const QIcon picture(QStringLiteral(":/pictures/highscores.png"));
    return picture.pixmap(size);
}

} // namespace

QString HighScoresDialog::titleFor(PressTime time)
{
    switch (time) {
    case PressTime::Standard: break;
    //: The title of the table of games played with 5 seconds per press.
    case PressTime::FiveSeconds: return tr("High Scores (5 s per press)");
    case PressTime::TenSeconds: return tr("High Scores (10 s per press)");
    //: The title of the table of games played without a time limit per press.
    case PressTime::NoLimit: return tr("High Scores (no time limit)");
    }
    return tr("High Scores");
}

HighScoresDialog::HighScoresDialog(const HighScoreTable &table, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , background(backgroundPicture(twipsSize(6150, 6150)))
{
    setObjectName(QStringLiteral("HighScoresForm"));
    // The standard table's window is "High Scores"; another time's names its time.
    setWindowTitle(titleFor(table.pressTime()));
    setFont(windowFont());
    setFixedSize(twipsSize(6150, 6150));
    // The picture covers the client area; black shows wherever it is missing.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    // The top five stand on the red and blue quarters, the rest on the green and yellow ones.
    const QColor topName(255, 255, 0), lowerName(0, 0, 255);
    const QColor topScore(0, 255, 0), lowerScore(255, 0, 0);
    // Screen readers meet the labels as the cells of one table, through this invisible holder.
    auto *tableArea = new HighScoresTableArea(this);
    for (int i = 0; i < Rows; ++i) {
        const bool top = i < 5;
        nameLabels[i] = makeTableLabel(tableArea, QStringLiteral("Name2_%1").arg(i), Qt::AlignRight,
                                       top ? topName : lowerName);
        placeInTwips(*nameLabels[i], 120, 120 + 600 * i, 2535, 510);
        scoreLabels[i] = makeTableLabel(tableArea, QStringLiteral("Score_%1").arg(i), Qt::AlignLeft,
                                        top ? topScore : lowerScore);
        placeInTwips(*scoreLabels[i], 3480, 120 + 600 * i, 2535, 510);
        tableArea->setRow(i, nameLabels[i], scoreLabels[i]);

        nameLabels[i]->setText(table.displayName(i));
        scoreLabels[i]->setText(table.displayScore(i));
        fitNameToLabel(*nameLabels[i]);
    }

    okButton = new QPushButton(tr("&OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    placeInTwips(*okButton, 2760, 2880, 615, 390);
    okButton->setDefault(true);
    okButton->setFocus();
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void HighScoresDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Unscaled: the picture is made to the window's size in pixels; on a HiDPI screen Qt scales
    // both alike.
    if (!background.isNull())
        painter.drawPixmap(0, 0, background);
}

} // namespace tonnix
