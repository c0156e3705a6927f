#pragma once

#include <QFont>
#include <QRect>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tonnix {

// The look shared by the end-of-game and table windows. Font sizes are given in pixels (8.25
// points is 11 pixels, 20.25 points is 27 pixels at 96 dots per inch) so that the texts fit
// their fixed places whatever DPI the desktop reports.

// Bold 8.25-point sans-serif: the windows' own font, used by every control that does not ask
// for another.
QFont windowFont();

// Regular 8.25-point sans-serif.
QFont regularFont();

// Bold 20.25-point Times New Roman, or the metric-compatible serif where it is missing.
QFont tableFont();

// `font` stepped down a pixel at a time until `text` takes no more than `width` pixels; `font`
// itself when the text fits already. A name wider than its fixed place shows whole, only smaller.
QFont fontFitting(const QFont &font, const QString &text, int width);

// The windows' places were laid out for the faces above. Where a desktop lacks them, another
// face takes their place, often a wider one: these give a control `font` where its text fits
// its place in it, and otherwise the largest smaller size of `font` in which it does. Call them
// once the control has its place and its text, and again when the text changes.

// The label's text within its contents, laid out as the label lays it out (alignment, word
// wrap). `height` is the room from the top of the contents where another control covers the
// rest of a label (the name box under the name prompt); -1 is the whole height.
void setFittingFont(QLabel &label, const QFont &font, int height = -1);

// The caption with the margins the style keeps around it inside the button.
void setFittingFont(QPushButton &button, const QFont &font);

// Keeps the box's whole text in view: while the text is wider than the box the font steps down
// instead of the text scrolling its start out of sight, and comes back as the text shortens.
void shrinkFontToFitText(QLineEdit &box);

// A control's place and size, given in twips within its window's client area.
QRect twipsRect(int left, int top, int width, int height);
void placeInTwips(QWidget &control, int left, int top, int width, int height);

// A client area given in twips.
QSize twipsSize(int width, int height);

} // namespace tonnix
