#include "ui/DialogStyle.h"

#include "ui/Twips.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QWidget>

namespace tonnix {

namespace {

QFont sansSerif(bool bold)
{
    QFont font;
    // The faces that share the classic dialog font's proportions come first, so the captions fit
    // the places they were laid out for.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pointsToPixels(8.25));
    font.setBold(bold);
    return font;
}

} // namespace

QFont windowFont()
{
    return sansSerif(true);
}

QFont regularFont()
{
    return sansSerif(false);
}

QFont tableFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                      QStringLiteral("Tinos"), QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pointsToPixels(20.25));
    font.setBold(true);
    return font;
}

namespace {

// `font` stepped down a pixel at a time until `fits` says yes, or it is one pixel high.
template <typename Fits>
QFont steppedDownUntil(const QFont &font, Fits fits)
{
    QFont fitting = font;
    for (int size = QFontInfo(font).pixelSize(); size > 1 && !fits(QFontMetrics(fitting)); --size)
        fitting.setPixelSize(size - 1);
    return fitting;
}

} // namespace

QFont fontFitting(const QFont &font, const QString &text, int width)
{
    return steppedDownUntil(font, [&](const QFontMetrics &metrics) {
        return metrics.horizontalAdvance(text) <= width;
    });
}

void setFittingFont(QLabel &label, const QFont &font, int height)
{
    const QRect contents = label.contentsRect();
    const QRect room(contents.topLeft(),
                     QSize(contents.width(), height < 0 ? contents.height() : height));
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QString text = label.text();
    label.setFont(steppedDownUntil(font, [&](const QFontMetrics &metrics) {
        return room.contains(metrics.boundingRect(room, flags, text));
    }));
}

void setFittingFont(QPushButton &button, const QFont &font)
{
    // The style's room around a caption: its frame and margins, without the least width some
    // styles give any button with a caption.
    QStyleOptionButton option;
    option.initFrom(&button);
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button.autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QSize chrome =
        button.style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), &button);
    const QSize room = button.size() - chrome;
    const QString caption = button.text();
    button.setFont(steppedDownUntil(font, [&](const QFontMetrics &metrics) {
        const QSize needed = metrics.size(Qt::TextShowMnemonic, caption);
        return needed.width() <= room.width() && needed.height() <= room.height();
    }));
}

namespace {

// The width a line edit lays its text out in without scrolling: its contents less the text
// margins, the fixed two pixels QLineEdit keeps at either side, and room for the cursor after the
// last character.
int lineEditTextWidth(const QLineEdit &box)
{
    constexpr int lineEditSideMargin = 2;
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = box.contentsRect();
    option.lineWidth =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = box.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &box)
                               .marginsRemoved(box.textMargins());
    const int cursor = box.style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, &box);
    return contents.width() - 2 * lineEditSideMargin - 1 - cursor;
}

} // namespace

void shrinkFontToFitText(QLineEdit &box)
{
    QObject::connect(&box, &QLineEdit::textChanged, &box,
                     [&box, own = box.font()](const QString &text) {
                         box.setFont(fontFitting(own, text, lineEditTextWidth(box)));
                     });
}

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

void placeInTwips(QWidget &control, int left, int top, int width, int height)
{
    control.setGeometry(twipsRect(left, top, width, height));
}

QSize twipsSize(int width, int height)
{
    return {twipsToPixels(width), twipsToPixels(height)};
}

} // namespace tonnix
