#pragma once

#include "core/game/BoardGeometry.h"
#include "core/game/Colour.h"
#include "core/game/GameClock.h"
#include "core/game/PadFlash.h"

#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <array>

class QAbstractButton;
class QPainter;

namespace tonnix {

// The main window's client area: grey background, the four pads and the four corner patches.
// It keeps what it shows (the lit pad, the corner colours) so that any repaint shows the board
// as the game last drew it.
//
// The board at rest (background and dim pads) never changes, so it is drawn once into a picture
// and copied from there; a repaint draws only what may differ from it: the lit pad, the focus
// ring and the corners.
//
// Each pad is also an invisible button that Tab reaches: Space or Enter presses the pad with
// the focus, and the board draws a ring inside it while the focus came from the keyboard.
//
// The board is the surface the game's pad flash lights the pads on.
class BoardView : public QWidget, public PadSurface {
    Q_OBJECT

public:
    // One colour for each corner, in the order of AllCorners.
    using CornerColours = std::array<Rgb, AllCorners.size()>;

    // A board of that shape, its corners in their start colours.
    explicit BoardView(const BoardGeometry &board, QWidget *parent = nullptr);
    ~BoardView() override;

    // The board's shape in client twips; a press is judged by it too.
    const BoardGeometry &boardGeometry() const { return board; }

    // Show on screen before returning (a pad must be lit while its note sounds).
    void drawPadLit(Pad pad) override;
    void drawPadNormal(Pad pad) override;

    // The corners show these colours at once: those that change are marked for repainting.
    void setCornerColours(const CornerColours &colours);
    // The corners take these colours when the window is next repainted, and show until then
    // what they were last given (painted now if its paint is still due). A repaint that touches
    // part of a patch draws the whole patch anew, so a patch never shows two colours.
    void setCornerColoursAtNextRepaint(const CornerColours &colours);
    // The window was uncovered or shown again: that is a repaint of it, whatever Qt still holds.
    void windowExposed();
    // The colour a corner has, drawn by the next paint of it.
    Rgb cornerColour(Corner corner) const;
    // The colour a corner was last painted in.
    Rgb shownCornerColour(Corner corner) const;

    Pad litPad() const { return lit; }
    // The pad whose button has the keyboard focus, Pad::None when none has.
    Pad focusedPad() const;

    static constexpr Rgb Background{192, 192, 192};

Q_SIGNALS:
    // A mouse button went down on the board area: the point in client twips, and when the
    // player pressed where the input says so.
    void pressed(float xTwips, float yTwips, std::optional<tonnix::Instant> madeAt);
    // A pad was pressed through its button: a screen reader's "press" action, or Space or Enter
    // while the pad has the focus.
    void padActivated(Pad pad);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void describePadKeys();
    QRectF padQuarter(Pad pad) const;
    QRect padSquare(Pad pad) const;
    void drawPadDisc(QPainter &painter, Pad pad, Rgb colour) const;
    void drawFocusRing(QPainter &painter, Pad pad) const;
    // The pad that shows the focus ring: the focused one, once the keyboard has moved the focus.
    Pad ringedPad() const;
    const QPixmap &boardAtRest();
    void paintCornersChanged(const QRegion &region);

    const BoardGeometry board;
    Pad lit = Pad::None;
    QPixmap atRest;
    // The pads' buttons, in the order of AllPads.
    std::array<QAbstractButton *, PadCount> padButtons{};
    // Each corner's patch, the square it lies in (with a pixel for its smoothed rim), its colour
    // and the colour it was last painted in, in the order of AllCorners; the patches and squares
    // are fixed, like the board.
    std::array<QPainterPath, AllCorners.size()> cornerPatches;
    std::array<QRect, AllCorners.size()> cornerSquares;
    CornerColours cornerColours{};
    CornerColours shownCorners{};
};

} // namespace tonnix
