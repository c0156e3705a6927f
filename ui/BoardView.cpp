#include "ui/BoardView.h"

#include "ui/Twips.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace tonnix {

namespace {

QColor toQColor(Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

// Qt's pie angles are in sixteenths of a degree, counter-clockwise from 3 o'clock: the same
// convention as the game's radians.
int toSixteenths(float radians)
{
    return static_cast<int>(std::lround(radians * 180.0 / std::numbers::pi * 16.0));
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
    for (Pad pad = 1; pad <= PadCount; ++pad) {
        auto *button = new PadButton(pad, sectorBounds(board.padSector(pad)), this);
        connect(button, &QAbstractButton::clicked, this, [this, pad] { Q_EMIT padActivated(pad); });
    }
}

bool BoardView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Pad pad = board.hitTestPad(static_cast<float>(pixelsToTwips(help->pos().x())),
                                         static_cast<float>(pixelsToTwips(help->pos().y())));
        if (isPad(pad))
            QToolTip::showText(help->globalPos(), padName(pad) + QStringLiteral(": ") + padKeys(pad), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void BoardView::drawPadLit(Pad pad)
{
    if (!isPad(pad))
        return;
    lit = pad;
    drawPad(pad);
}

void BoardView::drawPadNormal(Pad pad)
{
    if (!isPad(pad))
        return;
    if (lit == pad)
        lit = NoPad;
    drawPad(pad);
}

void BoardView::drawPad(Pad pad)
{
    repaint(sectorBounds(board.padSector(pad)));
}

void BoardView::drawCorner(int corner)
{
    if (corner < 1 || corner > 4)
        return;
    repaint(sectorBounds(board.cornerSector(corner)));
}

QRect BoardView::sectorBounds(const Sector &s) const
{
    // Pads and corners are quarters lying between two axes: their bounds run from the centre to
    // the point a radius away along both axes, on the side of the quarter's middle angle.
    const float mid = (s.startAngle + s.endAngle) / 2;
    const float farX = s.centreX + (std::cos(mid) > 0 ? s.radius : -s.radius);
    const float farY = s.centreY + (std::sin(mid) > 0 ? -s.radius : s.radius);
    const QRectF twips = QRectF(QPointF(s.centreX, s.centreY), QPointF(farX, farY)).normalized();
    const QRectF pixels(twipsToPixelsF(twips.x()), twipsToPixelsF(twips.y()),
                        twipsToPixelsF(twips.width()), twipsToPixelsF(twips.height()));
    // A pixel more on each side for the antialiased edge.
    return pixels.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(rect());
}

void BoardView::drawSector(QPainter &painter, const Sector &s, Rgb colour) const
{
    // Outline and fill in one colour with the outline inside the shape: a plain fill of the
    // sector gives exactly that.
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(colour));
    const QRectF box(s.centreX - s.radius, s.centreY - s.radius, 2 * s.radius, 2 * s.radius);
    const int start = toSixteenths(s.startAngle);
    painter.drawPie(box, start, toSixteenths(s.endAngle) - start);
}

void BoardView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), toQColor(Background));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(1.0 / TwipsPerPixel, 1.0 / TwipsPerPixel);

    auto pad = [&](Pad p) {
        drawSector(painter, board.padSector(p), p == lit ? padLitColour(p) : padNormalColour(p));
    };
    auto corner = [&](int i) { drawSector(painter, board.cornerSector(i), cornerColour(i)); };

    // The board's drawing order.
    pad(1);
    corner(4);
    pad(4);
    corner(1);
    pad(2);
    corner(3);
    pad(3);
    corner(2);
}

void BoardView::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    Q_EMIT pressed(static_cast<float>(pixelsToTwips(p.x())), static_cast<float>(pixelsToTwips(p.y())));
    event->accept();
}

} // namespace tonnix
