#include "ui/DialogStyle.h"

#include "ui/Twips.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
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

QFont fontFitting(const QFont &font, const QString &text, int width)
{
    QFont fitting = font;
    for (int size = QFontInfo(font).pixelSize();
         size > 1 && QFontMetrics(fitting).horizontalAdvance(text) > width; --size)
        fitting.setPixelSize(size - 1);
    return fitting;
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
