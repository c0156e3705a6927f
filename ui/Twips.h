#pragma once

// The game's places and sizes are kept in twips: 1/1440 inch, 15 twips to a logical pixel at
// 96 dots per inch. This is the one place that converts them; Qt's device-pixel
// ratio takes care of HiDPI screens.

#include <QRect>
#include <QSize>
#include <QWidget>

#include <cmath>

namespace tonnix {

inline constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}

// Where a coordinate must fall on the nearest pixel rather than the one it starts in (two rows
// of an etched line 10 twips apart land on neighbouring pixel rows).
constexpr int twipsToNearestPixel(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

constexpr double twipsToPixelsF(double twips)
{
    return twips / TwipsPerPixel;
}

constexpr double pixelsToTwips(double pixels)
{
    return pixels * TwipsPerPixel;
}

// A control's place and size, given in twips within its window's client area.
constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// The same, each coordinate on its nearest pixel (see twipsToNearestPixel).
constexpr QRect twipsToNearestPixelRect(int left, int top, int width, int height)
{
    return {twipsToNearestPixel(left), twipsToNearestPixel(top), twipsToNearestPixel(width),
            twipsToNearestPixel(height)};
}

inline void placeInTwips(QWidget &control, int left, int top, int width, int height)
{
    control.setGeometry(twipsRect(left, top, width, height));
}

// A client area given in twips.
constexpr QSize twipsSize(int width, int height)
{
    return {twipsToPixels(width), twipsToPixels(height)};
}

// The game gives font sizes in points at 96 dots per inch; widgets get pixel sizes so that
// their text fits the fixed layouts whatever DPI the desktop reports.
constexpr int pointsToPixels(double points)
{
    return static_cast<int>(points * 96.0 / 72.0 + 0.5);
}

} // namespace tonnix
