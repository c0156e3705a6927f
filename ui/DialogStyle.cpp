#include "ui/DialogStyle.h"

#include "ui/Twips.h"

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
