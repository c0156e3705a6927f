#pragma once

#include "core/game/BoardGeometry.h"
#include "core/game/Colour.h"

#include <QWidget>

#include <functional>

class QPainter;

namespace tonnix {

// The main window's client area: grey background, the four pads and the four corner patches,
// all drawn in twips. It keeps what it shows (the lit pad, the corner colours) so that any
// repaint shows the board as the game last drew it.
class BoardView : public QWidget {
    Q_OBJECT

public:
    // `cornerColour` gives a corner's current colour whenever the board is painted.
    BoardView(const BoardGeometry &board, std::function<Rgb(int)> cornerColour,
              QWidget *parent = nullptr);

    // Show on screen before returning (a pad must be lit while its note sounds).
    void drawPadLit(Pad pad);
    void drawPadNormal(Pad pad);
    // Draws corner i (1 top left, 2 top right, 3 bottom right, 4 bottom left) in its current
    // colour, and nothing else.
    void drawCorner(int corner);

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
    QRect sectorBounds(const Sector &sector) const;
    void drawSector(QPainter &painter, const Sector &sector, Rgb colour) const;
    void drawPad(Pad pad);

    const BoardGeometry &board;
    std::function<Rgb(int)> cornerColour;
    Pad lit = NoPad;
};

} // namespace tonnix
