#pragma once

#include "core/game/BoardGeometry.h"
#include "core/game/Colour.h"
#include "core/game/GameClock.h"

#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QWindow;

namespace tonnix {

// The main window's client area: grey background, the four pads and the four corner patches.
// It keeps what it shows (the lit pad, the corner colours) so that any repaint shows the board
// as the game last drew it.
//
// The board at rest (background and dim pads) never changes, so it is drawn once into a picture
// and copied from there; a repaint draws only what may differ from it: the lit pad and the
// corners it touches.
//
// The corners change colour ten times a second while nobody plays, so their cost is the idle
// game's. Their smoothed rims are rasterised once, as a coverage per device pixel; a new colour
// then only refills the covered pixels and the square is copied to the screen, pixel for pixel
// what filling the patch's path gives. On an X11 display a step goes to the window directly, past
// Qt's backing store (see X11WindowPixels): the covered rows filled by the server, the rim's
// pixels put as they are.
class X11WindowPixels;

class BoardView : public QWidget {
    Q_OBJECT

public:
    // `cornerColour` gives a corner's current colour whenever the board is painted.
    BoardView(const BoardGeometry &board, std::function<Rgb(int)> cornerColour,
              QWidget *parent = nullptr);
    ~BoardView() override;

    // Show on screen before returning (a pad must be lit while its note sounds).
    void drawPadLit(Pad pad);
    void drawPadNormal(Pad pad);
    // The four corner patches in their current colours, and nothing else, on screen before
    // returning: the corners of one animation step reach the screen together, in one repaint.
    void drawCorners();

    Pad litPad() const { return lit; }

    // Fill every corner's path on every paint instead of copying its kept coverage: the picture
    // the copies must match, for tests and benchmarks. Where a copy would not land on whole
    // device pixels (a fractional scale), the paths are filled anyway.
    void setCornersFromPaths(bool fromPaths);
    bool cornersFromPaths() const { return fromPaths; }
    // Whether drawCorners() may put the corners on an X11 window itself, past Qt's repaint (by
    // default it may; benchmarks compare the two), and whether the last one did.
    void setCornersOnWindowAllowed(bool allowed) { onWindowAllowed = allowed; }
    bool cornersPutOnWindow() const { return putOnWindow; }

    static constexpr Rgb Background{192, 192, 192};

Q_SIGNALS:
    // A mouse button went down on the board area: the point in client twips, and when the
    // player pressed where the input says so.
    void pressed(float xTwips, float yTwips, std::optional<tonnix::Instant> madeAt);
    // A pad was pressed through its accessible button (a screen reader's "press" action).
    void padActivated(Pad pad);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A corner's square as one device shows it: its pixels, and which of them the patch covers
    // and how much.
    struct CornerSwatch {
        // Pixels are counted row by row through the square, from its top left.
        struct Span {
            int offset = 0;
            int length = 0;
        };
        // A pixel on the smoothed rim, partly covered, and what the board under it adds.
        struct RimPixel {
            int offset = 0;
            std::uint32_t coverage = 0;
            std::uint32_t underPart = 0;
        };
        QRect square;            // in the widget, logical pixels
        QImage pixels;           // what the square shows, device pixels
        std::vector<Span> whole; // the pixels the patch covers whole
        std::vector<RimPixel> rim;
        Rgb shown;
        bool composed = false;
        // The same patch for sending to a window: the whole pixels as rows for the server to
        // fill, and the rim's pixels in bands of rows, kept one after the other in `bandPixels`
        // with what the patch covers of them; device pixels in the square.
        struct Band {
            QRect rect;
            std::size_t start = 0;
        };
        std::vector<QRect> wholeRows;
        std::vector<Band> bands;
        std::vector<std::uint32_t> bandPixels;
        std::vector<Span> bandWhole;
        std::vector<RimPixel> bandRim;
        std::optional<Rgb> bandsShow;
    };

    QRectF padQuarter(Pad pad) const;
    QRect padSquare(Pad pad) const;
    void drawPadDisc(QPainter &painter, Pad pad, Rgb colour) const;
    const QPixmap &boardAtRest();
    bool prepareSwatches(const QPainter &painter, const QPixmap &rest);
    static void prepareBands(CornerSwatch &swatch, int width);
    // Bring a swatch's bands to its corner's current colour, which it returns as an RGB32 pixel.
    std::uint32_t composeBands(int corner);
    void paintSwatch(QPainter &painter, int corner);
    bool putCornersOnWindow();

    const BoardGeometry &board;
    std::function<Rgb(int)> cornerColour;
    Pad lit = NoPad;
    QPixmap atRest;
    // Corner i's patch and the square it lies in (with a pixel for its smoothed rim) at i - 1;
    // fixed, like the board.
    std::array<QPainterPath, 4> cornerPatches;
    std::array<QRect, 4> cornerSquares;
    QRegion allCorners;
    bool fromPaths = false;
    bool cornersClearOfBoard = false;
    // Kept for the device transform they were taken under; valid only while it holds.
    std::array<CornerSwatch, 4> swatches;
    QTransform swatchTransform;
    bool swatchesValid = false;
    // Where the corners go past Qt's backing store; tried once per native window.
    std::unique_ptr<X11WindowPixels> windowPixels;
    WId windowPixelsTriedFor = 0;
    bool onWindowAllowed = true;
    bool putOnWindow = false;
};

} // namespace tonnix
