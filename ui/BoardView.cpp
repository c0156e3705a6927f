#include "ui/BoardView.h"

#include "core/game/BorderCycle.h"
#include "ui/Twips.h"
#include "ui/platform/LayoutKeys.h"
#include "ui/platform/PreciseClock.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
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

// Each pad is also an invisible button, so that screen readers find four named buttons they
// can press and the keyboard reaches them with Tab. Mouse input passes through it to the board,
// which judges the click by the round shape of the pads.
class PadButton : public QAbstractButton {
public:
    PadButton(Pad pad, const QRect &bounds, QWidget *parent)
        : QAbstractButton(parent)
    {
        setGeometry(bounds);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Tab only: a click goes to the board, and must not take the focus from New Game.
        setFocusPolicy(Qt::TabFocus);
        setText(padName(pad));
        setAccessibleName(padName(pad));
    }

protected:
    void paintEvent(QPaintEvent *) override {}

    // The pad is pressed when the key goes down, as a mouse press is judged when the button goes
    // down; a held key is one press. Other keys go on to the board and the window (the pads'
    // own letters among them).
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!pressesThePad(*event)) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        if (!event->isAutoRepeat())
            click();
    }

    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (pressesThePad(*event))
            event->accept();
        else
            QWidget::keyReleaseEvent(event);
    }

private:
    static bool pressesThePad(const QKeyEvent &event)
    {
        if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (event.key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select: return true;
        default: return false;
        }
    }
};

} // namespace

BoardView::BoardView(const BoardGeometry &board, QWidget *parent)
    : QWidget(parent)
    , board(board)
{
    setFixedSize(twipsToPixels(static_cast<int>(board.clientWidth())),
                 twipsToPixels(static_cast<int>(board.clientHeight())));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Board"));
    for (const Corner corner : AllCorners) {
        // A pie outlined and filled in one colour with the outline inside the shape: a plain
        // fill of the sector gives exactly that.
        const Sector s = board.cornerSector(corner);
        const qreal r = twipsToPixelsF(s.radius);
        const QPointF centre(twipsToPixelsF(s.centreX), twipsToPixelsF(s.centreY));
        const std::size_t i = indexOf(corner);
        QPainterPath &patch = cornerPatches[i];
        patch.moveTo(centre);
        patch.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), degrees(s.startAngle),
                    degrees(s.endAngle - s.startAngle));
        patch.closeSubpath();
        cornerSquares[i] =
            patch.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1).intersected(rect());
        cornerColours[i] = BorderCycle::startColour(corner);
        shownCorners[i] = cornerColours[i];
    }
    // Tab goes round the pads as one reads them: top left, top right, bottom left, bottom right.
    for (const Pad pad : {Pad::TopLeft, Pad::TopRight, Pad::BottomLeft, Pad::BottomRight}) {
        auto *button = new PadButton(pad, padSquare(pad), this);
        padButtons[indexOf(pad)] = button;
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, pad] { Q_EMIT padActivated(pad); });
    }
    describePadKeys();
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

bool BoardView::eventFilter(QObject *watched, QEvent *event)
{
    // A pad's button won or lost the focus: its ring comes or goes.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // A screen reader reads the pad's keys as the pad takes the focus: they are those of the
        // layout in use then, which the player may have switched since.
        if (event->type() == QEvent::FocusIn)
            describePadKeys();
        for (const Pad pad : AllPads) {
            if (watched == padButtons[indexOf(pad)])
                update(padQuarter(pad).toAlignedRect());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each pad's description names its keys as the keyboard in use labels them.
void BoardView::describePadKeys()
{
    const PadKeyLabels labels = padKeyLabelsInUse();
    for (const Pad pad : AllPads) {
        QAbstractButton *button = padButtons[indexOf(pad)];
        const QString keys = padKeys(pad, labels[indexOf(pad)]);
        if (button->accessibleDescription() != keys)
            button->setAccessibleDescription(keys);
    }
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
        lit = Pad::None;
    repaint(padQuarter(pad).toAlignedRect());
}

void BoardView::setCornerColours(const CornerColours &colours)
{
    cornerColours = colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Painted with whatever else is due in the same pass of the event loop: one paint for
        // the four corners of a step.
        if (shownCorners[i] != colours[i])
            update(cornerSquares[i]);
    }
}

void BoardView::setCornerColoursAtNextRepaint(const CornerColours &colours)
{
    // Colours given to show at once may still wait for their paint (a busy event loop): they go
    // on screen now, or that paint would be the repaint that shows the new colours.
    QRegion due;
    for (std::size_t i = 0; i < cornerColours.size(); ++i) {
        if (shownCorners[i] != cornerColours[i])
            due += cornerSquares[i];
    }
    if (!due.isEmpty())
        repaint(due);
    cornerColours = colours;
}

void BoardView::windowExposed()
{
    for (std::size_t i = 0; i < cornerColours.size(); ++i) {
        if (shownCorners[i] != cornerColours[i])
            update(cornerSquares[i]);
    }
}

Rgb BoardView::cornerColour(Corner corner) const
{
    return cornerColours[indexOf(corner)];
}

Rgb BoardView::shownCornerColour(Corner corner) const
{
    return shownCorners[indexOf(corner)];
}

Pad BoardView::focusedPad() const
{
    for (const Pad pad : AllPads) {
        if (padButtons[indexOf(pad)]->hasFocus())
            return pad;
    }
    return Pad::None;
}

Pad BoardView::ringedPad() const
{
    // Qt marks a window whose focus the keyboard moved (Tab, a shortcut). Without that mark the
    // focus came to a pad by itself (New Game was disabled at the start of a game, and the focus
    // moved on): a player who uses the mouse sees no ring appear.
    return window()->testAttribute(Qt::WA_KeyboardFocusChange) ? focusedPad() : Pad::None;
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
    case Pad::TopRight: return QRectF(QPointF(splitX, top), QPointF(right, splitY));
    case Pad::TopLeft: return QRectF(QPointF(left, top), QPointF(splitX, splitY));
    case Pad::BottomLeft: return QRectF(QPointF(left, splitY), QPointF(splitX, bottom));
    case Pad::BottomRight: return QRectF(QPointF(splitX, splitY), QPointF(right, bottom));
    case Pad::None: break;
    }
    return {};
}

QRect BoardView::padSquare(Pad pad) const
{
    // The largest square that lies wholly on the pad: what a screen reader outlines. It keeps
    // the invisible buttons clear of the corner patches, which are repainted ten times a second.
    const qreal side = twipsToPixelsF(board.boardRadius()) / std::numbers::sqrt2;
    const QPointF centre(twipsToPixelsF(board.boardCentreX()),
                         twipsToPixelsF(board.boardCentreY()));
    const bool right = pad == Pad::TopRight || pad == Pad::BottomRight;
    const bool lower = pad == Pad::BottomLeft || pad == Pad::BottomRight;
    const QPointF far(centre.x() + (right ? side : -side), centre.y() + (lower ? side : -side));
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
        for (const Pad pad : AllPads)
            drawPadDisc(painter, pad, padNormalColour(pad));
    }
    return atRest;
}

void BoardView::drawFocusRing(QPainter &painter, Pad pad) const
{
    // The pad's own shape, a few pixels inside its edges: black under white, which shows on
    // every pad, lit or dim.
    constexpr qreal Inset = 5;
    const Sector s = board.padSector(pad);
    const QPointF centre(twipsToPixelsF(s.centreX), twipsToPixelsF(s.centreY));
    const qreal r = twipsToPixelsF(s.radius) - Inset;
    const qreal middle = (s.startAngle + s.endAngle) / 2.0;
    const QPointF tip =
        centre + Inset * std::numbers::sqrt2 * QPointF(std::cos(middle), -std::sin(middle));
    // The arc starts and ends where the straight edges, moved in, meet it.
    const qreal shortened = degrees(static_cast<float>(std::asin(Inset / r)));
    QPainterPath ring;
    ring.moveTo(tip);
    ring.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r),
               degrees(s.startAngle) + shortened,
               degrees(s.endAngle - s.startAngle) - 2 * shortened);
    ring.closeSubpath();
    painter.save();
    painter.setClipRect(padQuarter(pad), Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawPath(ring);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPath(ring);
    painter.restore();
}

void BoardView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap &rest = boardAtRest();
    const qreal ratio = rest.devicePixelRatio();
    const Pad ringed = ringedPad();
    paintCornersChanged(event->region());
    // Rectangle by rectangle: Qt's raster engine is much quicker inside a plain rectangle than
    // inside a region of several, and an animation step repaints four separate corner squares.
    for (const QRect &r : event->region()) {
        painter.setClipRect(r);
        painter.drawPixmap(r, rest, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
        if (isPad(lit) && r.intersects(padQuarter(lit).toAlignedRect()))
            drawPadDisc(painter, lit, padLitColour(lit));
        if (isPad(ringed) && r.intersects(padQuarter(ringed).toAlignedRect()))
            drawFocusRing(painter, ringed);
        // The corners lie clear of the board and of each other, so the order they are drawn in
        // does not show.
        for (std::size_t i = 0; i < cornerPatches.size(); ++i) {
            if (r.intersects(cornerSquares[i]))
                painter.fillPath(cornerPatches[i], toQColor(shownCorners[i]));
        }
    }
}

// A patch changes colour only where it is painted whole; a paint that reaches part of one whose
// colour has changed draws that part as the patch stands and has the whole patch painted anew.
void BoardView::paintCornersChanged(const QRegion &region)
{
    for (std::size_t i = 0; i < cornerSquares.size(); ++i) {
        if (shownCorners[i] == cornerColours[i] || !region.intersects(cornerSquares[i]))
            continue;
        if (QRegion(cornerSquares[i]).subtracted(region).isEmpty()) {
            shownCorners[i] = cornerColours[i];
        } else {
            // Marked once this paint is over: Qt drops what is marked while it paints.
            QMetaObject::invokeMethod(
                this, [this, i] { update(cornerSquares[i]); }, Qt::QueuedConnection);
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
