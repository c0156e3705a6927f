#pragma once

#include "core/game/BoardGeometry.h"
#include "core/game/Colour.h"

#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>

class QPainter;

namespace tonnix {

// The main window's client area: grey background, the four pads and the four corner patches.
// It keeps what it shows (the lit pad, the corner colours) so that any repaint shows the board
// as the game last drew it.
//
// The board at rest (background and dim pads) never changes, so it is drawn once into a picture
// and copied from there; a repaint draws only what may differ from it: the lit pad and the
// corners it touches.
class BoardView : public QWidget {
    Q_OBJECT

public:
    // `cornerColour` gives a corner's current colour whenever the board is painted.
    BoardView(const BoardGeometry &board, std::function<Rgb(int)> cornerColour,
              QWidget *parent = nullptr);

    // Show on screen before returning (a pad must be lit while its note sounds).
    void drawPadLit(Pad pad);
    void drawPadNormal(Pad pad);
    // The four corner patches in their current colours, and nothing else, on the next pass of
    // the event loop: the corners of one animation step reach the screen together, in one
    // repaint.
    void drawCorners();

    Pad litPad() const { return lit; }

    static constexpr Rgb Background{192, 192, 192};

Q_SIGNALS:
    // A mouse button went down on the board area: the point in client twips.
    void pressed(float xTwips, float yTwips);
    // A pad was pressed through its accessible button (a screen reader's "press" action).
    void padActivated(Pad pad);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF padQuarter(Pad pad) const;
    QRect padSquare(Pad pad) const;
    void drawPadDisc(QPainter &painter, Pad pad, Rgb colour) const;
    const QPixmap &boardAtRest();

    const BoardGeometry &board;
    std::function<Rgb(int)> cornerColour;
    Pad lit = NoPad;
    QPixmap atRest;
    // Corner i's patch and the square it lies in (with a pixel for its smoothed rim) at i - 1;
    // fixed, like the board.
    std::array<QPainterPath, 4> cornerPatches;
    std::array<QRect, 4> cornerSquares;
    QRegion allCorners;
};

} // namespace tonnix
