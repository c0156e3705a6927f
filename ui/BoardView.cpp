#include "ui/BoardView.h"

#include "ui/PreciseClock.h"
#include "ui/Twips.h"
#include "ui/X11WindowPixels.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tonnix {

namespace {

QColor toQColor(Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

// Qt's arcs run counter-clockwise from 3 o'clock, as the game's angles do, but in degrees.
qreal degrees(float radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// x * a / 255 in each 8-bit channel, rounded as Qt's raster engine rounds it when it smooths
// an edge: the rim pixels it gives are those of a path filled in the same colour.
std::uint32_t scaleChannels(std::uint32_t pixel, std::uint32_t a)
{
    std::uint32_t scaled = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t t = ((pixel >> shift) & 0xffu) * a;
        scaled |= ((t + (t >> 8) + 0x80u) >> 8) << shift;
    }
    return scaled;
}

bool isWhole(qreal v)
{
    return v == std::floor(v);
}

// Whether the picture being painted holds 32-bit pixels as the copies do, so that copying one in
// moves every pixel unchanged, and filling a path there blends as scaleChannels does.
bool takesCopiesAsTheyAre(const QPainter &painter)
{
    const QPaintDevice *device =
        painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!device)
        return false;
    switch (device->devType()) {
    case QInternal::Image: {
        const QImage::Format format = static_cast<const QImage *>(device)->format();
        return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    }
    case QInternal::Pixmap: return device->depth() == 32;
    default: return false;
    }
}

// Each pad is also an invisible button, so that screen readers find four named buttons they
// can press. Mouse input passes through it to the board, which judges the click by the round
// shape of the pads.
class PadButton : public QAbstractButton {
public:
    PadButton(Pad pad, const QRect &bounds, QWidget *parent)
        : QAbstractButton(parent)
    {
        setGeometry(bounds);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setText(padName(pad));
        setAccessibleName(padName(pad));
        setAccessibleDescription(padKeys(pad));
    }

protected:
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

BoardView::BoardView(const BoardGeometry &board, std::function<Rgb(int)> cornerColour,
                     QWidget *parent)
    : QWidget(parent)
    , board(board)
    , cornerColour(std::move(cornerColour))
{
    setFixedSize(twipsToPixels(static_cast<int>(board.clientWidth())),
                 twipsToPixels(static_cast<int>(board.clientHeight())));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Board"));
    for (int corner = 1; corner <= 4; ++corner) {
        // A pie outlined and filled in one colour with the outline inside the shape: a plain
        // fill of the sector gives exactly that.
        const Sector s = board.cornerSector(corner);
        const qreal r = twipsToPixelsF(s.radius);
        const QPointF centre(twipsToPixelsF(s.centreX), twipsToPixelsF(s.centreY));
        QPainterPath &patch = cornerPatches[static_cast<std::size_t>(corner - 1)];
        patch.moveTo(centre);
        patch.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), degrees(s.startAngle),
                    degrees(s.endAngle - s.startAngle));
        patch.closeSubpath();
        const QRect square =
            patch.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1).intersected(rect());
        cornerSquares[static_cast<std::size_t>(corner - 1)] = square;
        allCorners += square;
    }
    // A copied corner square stands in for the board under it, which must then be plain
    // background: no part of a pad, lit or dim, with its smoothed rim, reaches into a corner.
    const qreal reach = twipsToPixelsF(board.boardRadius()) + 2;
    const QPointF centre(twipsToPixelsF(board.boardCentreX()),
                         twipsToPixelsF(board.boardCentreY()));
    cornersClearOfBoard =
        std::none_of(cornerSquares.begin(), cornerSquares.end(), [&](const QRect &square) {
            const QRectF area(square);
            const qreal dx = centre.x() - std::clamp(centre.x(), area.left(), area.right());
            const qreal dy = centre.y() - std::clamp(centre.y(), area.top(), area.bottom());
            return std::hypot(dx, dy) < reach;
        });
    for (Pad pad = 1; pad <= PadCount; ++pad) {
        auto *button = new PadButton(pad, padSquare(pad), this);
        connect(button, &QAbstractButton::clicked, this, [this, pad] { Q_EMIT padActivated(pad); });
    }
}

BoardView::~BoardView() = default;

bool BoardView::event(QEvent *event)
{
    // A tooltip is a window of its own: resting on a pad would put one over the board, and a
    // press on it would never reach the pad. The keys are told in the help page and in each
    // pad's accessible description instead.
    if (event->type() == QEvent::ToolTip) {
        QToolTip::hideText();
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void BoardView::drawPadLit(Pad pad)
{
    if (!isPad(pad))
        return;
    lit = pad;
    repaint(padQuarter(pad).toAlignedRect());
}

void BoardView::drawPadNormal(Pad pad)
{
    if (!isPad(pad))
        return;
    if (lit == pad)
        lit = NoPad;
    repaint(padQuarter(pad).toAlignedRect());
}

void BoardView::drawCorners()
{
    putOnWindow = putCornersOnWindow();
    // Painted within the tick that changed the colours: a repaint left for later would wake the
    // event loop a second time for every step.
    if (!putOnWindow)
        repaint(allCorners);
}

bool BoardView::putCornersOnWindow()
{
    // Until a paint has kept the corners at the window's own scale, and while the window is not
    // on screen, Qt's own repaint does the work.
    QWindow *handle = window()->windowHandle();
    if (!onWindowAllowed || !swatchesValid || !handle || !handle->isExposed() || !isVisible())
        return false;
    const qreal ratio = handle->devicePixelRatio();
    if (swatchTransform.m11() != ratio || (ratio != 1 && ratio != 2))
        return false;
    // Whatever lay over a corner would be painted over. (A widget's own children lie within it.)
    for (const QObject *object : children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (child && !child->isWindow() && child->isVisible()
            && allCorners.intersects(child->geometry()))
            return false;
    }

    if (!windowPixels || !windowPixels->isFor(handle)) {
        if (windowPixelsTriedFor == handle->winId())
            return false; // this window takes no pixels from us
        windowPixels = X11WindowPixels::forWindow(handle);
        windowPixelsTriedFor = handle->winId();
        if (!windowPixels)
            return false;
        handle->installEventFilter(this);
    }

    const QPoint origin = mapTo(window(), QPoint(0, 0));
    for (int corner = 1; corner <= 4; ++corner) {
        // The server fills the rows covered whole; only the rim's bands go as pixels.
        const std::uint32_t fill = composeBands(corner);
        const CornerSwatch &swatch = swatches[static_cast<std::size_t>(corner - 1)];
        const QPoint at = (origin + swatch.square.topLeft()) * ratio;
        windowPixels->fill(fill, swatch.wholeRows, at);
        for (const CornerSwatch::Band &band : swatch.bands) {
            windowPixels->put(std::span(swatch.bandPixels)
                                  .subspan(band.start, band.rect.width() * band.rect.height()),
                              band.rect.width(), at + band.rect.topLeft());
        }
    }
    windowPixels->flush();
    return true;
}

bool BoardView::eventFilter(QObject *watched, QEvent *event)
{
    // The corners put on the window are not in Qt's backing store, and an exposed window is put
    // back on screen from there: marked for repainting first, the corners are painted into it
    // in their current colours before it goes out.
    if (event->type() == QEvent::Expose && windowPixels && watched == window()->windowHandle())
        update(allCorners);
    return QWidget::eventFilter(watched, event);
}

void BoardView::setCornersFromPaths(bool paths)
{
    fromPaths = paths;
    swatchesValid = false;
    update(allCorners);
}

QRectF BoardView::padQuarter(Pad pad) const
{
    // The pads meet on the board's centre lines, which fall in the middle of a pixel. Each pad
    // is drawn inside its own quarter, so the quarters have to split on a pixel edge: the pixel
    // on a centre line goes to the pad a click on that pixel presses (the right-hand or lower
    // one, as the hit test rounds). Split on a device pixel, so that a HiDPI screen gets the
    // finer line.
    const qreal ratio = devicePixelRatioF();
    const qreal centreX = twipsToPixelsF(board.boardCentreX());
    const qreal centreY = twipsToPixelsF(board.boardCentreY());
    const qreal splitX = std::ceil(centreX * ratio) / ratio;
    const qreal splitY = std::ceil(centreY * ratio) / ratio;
    // Room beyond the rim for its smoothed edge.
    const qreal reach = twipsToPixelsF(board.boardRadius()) + 2;
    const qreal left = centreX - reach, right = centreX + reach;
    const qreal top = centreY - reach, bottom = centreY + reach;
    switch (pad) {
    case 1: return QRectF(QPointF(splitX, top), QPointF(right, splitY));
    case 2: return QRectF(QPointF(left, top), QPointF(splitX, splitY));
    case 3: return QRectF(QPointF(left, splitY), QPointF(splitX, bottom));
    case 4: return QRectF(QPointF(splitX, splitY), QPointF(right, bottom));
    default: return {};
    }
}

QRect BoardView::padSquare(Pad pad) const
{
    // The largest square that lies wholly on the pad: what a screen reader outlines. It keeps
    // the invisible buttons clear of the corner patches, which are repainted ten times a second.
    const qreal side = twipsToPixelsF(board.boardRadius()) / std::numbers::sqrt2;
    const QPointF centre(twipsToPixelsF(board.boardCentreX()),
                         twipsToPixelsF(board.boardCentreY()));
    const QPointF far(centre.x() + (pad == 1 || pad == 4 ? side : -side),
                      centre.y() + (pad == 3 || pad == 4 ? side : -side));
    return QRectF(centre, far).normalized().toRect();
}

void BoardView::drawPadDisc(QPainter &painter, Pad pad, Rgb colour) const
{
    // The whole disc, cut to the pad's quarter: the cut edges are sharp and pixel-aligned, so
    // neighbouring pads abut with no background showing between them; only the rim is smoothed.
    const QRectF quarter = padQuarter(pad);
    painter.save();
    painter.setClipRect(quarter, Qt::IntersectClip);
    painter.fillRect(quarter, toQColor(Background));
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(colour));
    const qreal r = twipsToPixelsF(board.boardRadius());
    painter.drawEllipse(
        QPointF(twipsToPixelsF(board.boardCentreX()), twipsToPixelsF(board.boardCentreY())), r, r);
    painter.restore();
}

const QPixmap &BoardView::boardAtRest()
{
    const qreal ratio = devicePixelRatioF();
    if (atRest.isNull() || atRest.devicePixelRatio() != ratio) {
        atRest = QPixmap(size() * ratio);
        atRest.setDevicePixelRatio(ratio);
        atRest.fill(toQColor(Background));
        QPainter painter(&atRest);
        painter.setRenderHint(QPainter::Antialiasing);
        for (Pad pad = 1; pad <= PadCount; ++pad)
            drawPadDisc(painter, pad, padNormalColour(pad));
    }
    return atRest;
}

bool BoardView::prepareSwatches(const QPainter &painter, const QPixmap &rest)
{
    const QTransform transform = painter.deviceTransform();
    const qreal scale = transform.m11();
    if (swatchesValid && transform == swatchTransform && rest.devicePixelRatio() == scale)
        return true;
    swatchesValid = false;
    // Qt copies a picture pixel for pixel at the scales 1 and 2, onto whole device pixels;
    // anything else would resample it, so there the paths are filled as they always were.
    const bool copiesWhole = transform.type() <= QTransform::TxScale && (scale == 1 || scale == 2)
                             && transform.m22() == scale && rest.devicePixelRatio() == scale
                             && isWhole(transform.dx()) && isWhole(transform.dy());
    if (fromPaths || !cornersClearOfBoard || !copiesWhole || !takesCopiesAsTheyAre(painter))
        return false;

    std::array<QRect, 4> onDevice;
    QRect bounds;
    for (std::size_t i = 0; i < 4; ++i) {
        onDevice[i] = transform.mapRect(QRectF(cornerSquares[i])).toRect();
        bounds |= onDevice[i];
    }
    if (bounds.left() < 0 || bounds.top() < 0)
        return false;

    // The patches filled white on black under the very transform of this paint, so that the
    // rim is rasterised exactly as filling the path here would: each pixel's blue is its
    // coverage.
    QImage coverage(bounds.right() + 1, bounds.bottom() + 1, QImage::Format_RGB32);
    coverage.fill(Qt::black);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(transform);
        for (const QPainterPath &patch : cornerPatches)
            p.fillPath(patch, Qt::white);
    }

    const QImage restImage = rest.toImage().convertToFormat(QImage::Format_RGB32);
    for (std::size_t i = 0; i < 4; ++i) {
        CornerSwatch &swatch = swatches[i];
        const QRect &device = onDevice[i];
        swatch.square = cornerSquares[i];
        swatch.pixels = restImage.copy(
            QRect(cornerSquares[i].topLeft() * scale, cornerSquares[i].size() * scale));
        if (swatch.pixels.size() != device.size())
            return false;
        swatch.pixels.setDevicePixelRatio(scale);
        swatch.composed = false;
        swatch.whole.clear();
        swatch.rim.clear();
        for (int y = 0; y < device.height(); ++y) {
            const auto *line =
                reinterpret_cast<const QRgb *>(coverage.constScanLine(device.top() + y))
                + device.left();
            const auto *under = reinterpret_cast<const QRgb *>(swatch.pixels.constScanLine(y));
            for (int x = 0; x < device.width(); ++x) {
                const QRgb c = line[x];
                const auto covered = std::uint32_t(qBlue(c));
                // White on black gives three equal channels; anything else is not coverage.
                if (std::uint32_t(qRed(c)) != covered || std::uint32_t(qGreen(c)) != covered)
                    return false;
                const int offset = y * device.width() + x;
                if (covered == 255) {
                    if (!swatch.whole.empty()
                        && swatch.whole.back().offset + swatch.whole.back().length == offset)
                        ++swatch.whole.back().length;
                    else
                        swatch.whole.push_back({offset, 1});
                } else if (covered != 0) {
                    swatch.rim.push_back({offset, covered, scaleChannels(under[x], 255 - covered)});
                }
            }
        }
        prepareBands(swatch, device.width());
    }
    swatchTransform = transform;
    swatchesValid = true;
    return true;
}

void BoardView::prepareBands(CornerSwatch &swatch, int width)
{
    swatch.wholeRows.clear();
    for (CornerSwatch::Span span : swatch.whole) {
        while (span.length > 0) {
            const int x = span.offset % width;
            const int length = std::min(span.length, width - x);
            swatch.wholeRows.emplace_back(x, span.offset / width, length, 1);
            span.offset += length;
            span.length -= length;
        }
    }

    // Each row's rim pixels from its first to its last; rows then taken together into a band
    // where the band adds fewer pixels than 4 for each request it saves, which makes for the
    // fewest bytes sent (a request's header is as long as 6 pixels).
    std::vector<QRect> runs;
    for (const CornerSwatch::RimPixel &p : swatch.rim) {
        const QRect pixel(p.offset % width, p.offset / width, 1, 1);
        if (!runs.empty() && runs.back().y() == pixel.y())
            runs.back().setRight(pixel.x());
        else
            runs.push_back(pixel);
    }
    std::vector<QRect> bands;
    constexpr qsizetype requestCost = 4;
    const auto area = [](const QRect &r) { return qsizetype(r.width()) * r.height(); };
    qsizetype bandRuns = 0, bandNeeds = 0;
    for (const QRect &run : runs) {
        if (!bands.empty()) {
            QRect &band = bands.back();
            const QRect joined = band.united(run);
            if (band.bottom() + 1 == run.top()
                && area(joined) <= bandNeeds + area(run) + requestCost * bandRuns) {
                band = joined;
                ++bandRuns;
                bandNeeds += area(run);
                continue;
            }
        }
        bands.push_back(run);
        bandRuns = 1;
        bandNeeds = area(run);
    }

    // The bands' pixels as the board at rest shows them, one band after the other, and which of
    // them the patch covers: a step then writes a few hundred pixels next to each other.
    swatch.bands.clear();
    swatch.bandPixels.clear();
    swatch.bandWhole.clear();
    swatch.bandRim.clear();
    swatch.bandsShow.reset();
    const auto *rest = reinterpret_cast<const std::uint32_t *>(swatch.pixels.constBits());
    const auto stride = static_cast<std::size_t>(swatch.pixels.bytesPerLine() / 4);
    auto rim = swatch.rim.begin();
    for (const QRect &rect : bands) {
        const std::size_t start = swatch.bandPixels.size();
        swatch.bands.push_back({rect, start});
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const auto row = static_cast<int>(swatch.bandPixels.size());
            const std::uint32_t *line = rest + std::size_t(y) * stride;
            swatch.bandPixels.insert(swatch.bandPixels.end(), line + rect.left(),
                                     line + rect.right() + 1);
            for (const QRect &whole : swatch.wholeRows) {
                const QRect shared = whole.intersected(QRect(rect.left(), y, rect.width(), 1));
                if (!shared.isEmpty())
                    swatch.bandWhole.push_back({row + shared.x() - rect.left(), shared.width()});
            }
        }
        // The rim pixels come row by row, as the bands do.
        for (; rim != swatch.rim.end() && rect.contains(rim->offset % width, rim->offset / width);
             ++rim) {
            const int x = rim->offset % width - rect.left();
            const int y = rim->offset / width - rect.top();
            swatch.bandRim.push_back(
                {static_cast<int>(start) + y * rect.width() + x, rim->coverage, rim->underPart});
        }
    }
}

std::uint32_t BoardView::composeBands(int corner)
{
    CornerSwatch &swatch = swatches[static_cast<std::size_t>(corner - 1)];
    const Rgb colour = cornerColour(corner);
    const std::uint32_t fill = qRgb(colour.red, colour.green, colour.blue);
    if (swatch.bandsShow != colour) {
        std::uint32_t *pixels = swatch.bandPixels.data();
        for (const CornerSwatch::Span &span : swatch.bandWhole)
            std::fill_n(pixels + span.offset, span.length, fill);
        for (const CornerSwatch::RimPixel &p : swatch.bandRim)
            pixels[p.offset] = scaleChannels(fill, p.coverage) + p.underPart;
        swatch.bandsShow = colour;
    }
    return fill;
}

void BoardView::paintSwatch(QPainter &painter, int corner)
{
    CornerSwatch &swatch = swatches[static_cast<std::size_t>(corner - 1)];
    const Rgb colour = cornerColour(corner);
    if (!swatch.composed || swatch.shown != colour) {
        const std::uint32_t fill = qRgb(colour.red, colour.green, colour.blue);
        auto *pixels = reinterpret_cast<std::uint32_t *>(swatch.pixels.bits());
        for (const CornerSwatch::Span &span : swatch.whole)
            std::fill_n(pixels + span.offset, span.length, fill);
        // The rim: the colour laid over the board by each pixel's coverage.
        for (const CornerSwatch::RimPixel &p : swatch.rim)
            pixels[p.offset] = scaleChannels(fill, p.coverage) + p.underPart;
        swatch.shown = colour;
        swatch.composed = true;
    }
    painter.drawImage(QRectF(swatch.square), swatch.pixels, QRectF(swatch.pixels.rect()));
}

void BoardView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap &rest = boardAtRest();
    const qreal ratio = rest.devicePixelRatio();
    const bool copyCorners = prepareSwatches(painter, rest);
    // Rectangle by rectangle: Qt's raster engine is much quicker inside a plain rectangle than
    // inside a region of several, and an animation step repaints four separate corner squares.
    for (const QRect &r : event->region()) {
        painter.setClipRect(r);
        // A corner's copy covers its whole square, board and all: an animation step, which
        // repaints exactly those squares, needs nothing drawn under it.
        const bool withinACorner =
            copyCorners
            && std::any_of(cornerSquares.begin(), cornerSquares.end(),
                           [&](const QRect &square) { return square.contains(r); });
        if (!withinACorner) {
            painter.drawPixmap(r, rest,
                               QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
            if (isPad(lit) && r.intersects(padQuarter(lit).toAlignedRect()))
                drawPadDisc(painter, lit, padLitColour(lit));
        }
        // The corners lie clear of the board and of each other, so the order they are drawn in
        // does not show.
        for (int corner = 1; corner <= 4; ++corner) {
            const auto i = static_cast<std::size_t>(corner - 1);
            if (!r.intersects(cornerSquares[i]))
                continue;
            if (copyCorners)
                paintSwatch(painter, corner);
            else
                painter.fillPath(cornerPatches[i], toQColor(cornerColour(corner)));
        }
    }
}

void BoardView::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    Q_EMIT pressed(static_cast<float>(pixelsToTwips(p.x())),
                   static_cast<float>(pixelsToTwips(p.y())), PreciseClock::madeAt(*event));
    event->accept();
}

} // namespace tonnix
