#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <span>

class QWindow;
struct xcb_connection_t;

namespace tonnix {

// Puts pixels straight onto a window of an X11 display, past Qt's backing store.
//
// Qt's X11 backing store puts its pixels through shared memory and, before it paints over them
// again, waits for the X server to have read them: one round trip per repaint, which wakes the
// program two more times. Something small that changes often, like the corner patches, is
// cheaper sent as plain requests that need no answer.
//
// What is sent this way is not in Qt's backing store: whoever sends it must have Qt repaint it
// before Qt puts that area on screen from its own copy again (an expose does).
class X11WindowPixels {
public:
    // A writer for this window, or null where the window is not on an X11 display or holds its
    // pixels in a way other than the one taken here: 24-bit true colour, 8 bits per channel in
    // the order of QImage::Format_RGB32, 32 bits per pixel in this machine's byte order.
    static std::unique_ptr<X11WindowPixels> forWindow(QWindow *window);
    ~X11WindowPixels();

    X11WindowPixels(const X11WindowPixels &) = delete;
    X11WindowPixels &operator=(const X11WindowPixels &) = delete;

    // Whether this writer still reaches the window it was made for (a window can be recreated
    // with a new X11 window under it).
    bool isFor(const QWindow *window) const;

    // Fills the rectangles, moved by `offset`, with one RGB32 pixel value (alpha ignored).
    // Device pixels of the window.
    void fill(std::uint32_t rgb, std::span<const QRect> rects, QPoint offset);
    // Puts RGB32 pixels, rows of `width` one after the other, at `at` in the window.
    void put(std::span<const std::uint32_t> pixels, int width, QPoint at);
    // Sends what was queued.
    void flush();

private:
    X11WindowPixels(const QWindow *window, xcb_connection_t *connection, std::uint32_t drawable,
                    std::uint32_t context, std::uint32_t maxRequestBytes);

    const QWindow *window;
    xcb_connection_t *connection;
    std::uint32_t drawable;
    std::uint32_t context;
    std::uint32_t maxRequestBytes;
};

} // namespace tonnix
