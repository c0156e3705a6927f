/*
 * Writes pixels straight to an X11 window with XCB requests that need no reply. forWindow takes
 * the Qt application's X11 connection and asks the server for the window's depth and visual. It
 * returns a writer only when these match Qt's RGB32 layout, then creates a graphics context with
 * exposure events off and records the largest request size. fill and put split their work into
 * requests within that size and only queue them; flush sends what is queued. isFor lets the owner
 * notice a recreated native window, and the destructor frees the context only while the same
 * connection is still the application's.
 */
#include "ui/X11WindowPixels.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tonnix {

namespace {

// Null when there is no GUI application or it is not running on X11.
xcb_connection_t *x11Connection()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// XCB allocates its replies with malloc, so they are released with free.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Whether the server keeps pixels of this depth as RGB32 holds them in this machine's memory.
bool takesRgb32(const xcb_setup_t *setup, std::uint8_t depth, xcb_visualid_t visual)
{
    // put sends the pixel words as they lie in memory, so the server must read image bytes in this
    // machine's order.
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (setup->image_byte_order
        != (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
        return false;
    if (depth != 24)
        return false;

    bool formatFound = false;
    const xcb_format_t *formats = xcb_setup_pixmap_formats(setup);
    // Each entry of this depth overwrites the result, so the last one decides; a depth with no
    // entry fails.
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i) {
        if (formats[i].depth == depth)
            formatFound = formats[i].bits_per_pixel == 32 && formats[i].scanline_pad == 32;
    }
    if (!formatFound)
        return false;

    // The visual must be true colour with red in the high byte, green in the middle and blue in
    // the low one, RGB32 without its alpha byte; a visual found on no screen fails.
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == visual) {
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                           && v.data->red_mask == 0xff0000 && v.data->green_mask == 0x00ff00
                           && v.data->blue_mask == 0x0000ff;
                }
            }
        }
    }
    return false;
}

} // namespace

std::unique_ptr<X11WindowPixels> X11WindowPixels::forWindow(QWindow *window)
{
    xcb_connection_t *connection = x11Connection();
    // handle(): only a window that exists on the server already; winId() would create one.
    if (!connection || !window || !window->handle() || xcb_connection_has_error(connection))
        return nullptr;
    // Since handle() exists, winId() only reads the id here.
    const auto drawable = static_cast<xcb_window_t>(window->winId());

    // Two round trips, once per window.
    const ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, drawable), nullptr),
        &std::free);
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, drawable),
                                        nullptr),
        &std::free);
    if (!geometry || !attributes
        || !takesRgb32(xcb_get_setup(connection), geometry->depth, attributes->visual))
        return nullptr;

    // The id is allocated on the client side; creating the context is queued without waiting for
    // an answer.
    const std::uint32_t context = xcb_generate_id(connection);
    // No GraphicsExpose or NoExpose events: nobody waits for them.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection, context, drawable, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // XCB gives the limit in 4-byte units: 65535 units become 262140 bytes.
    const std::uint32_t maxRequestBytes = xcb_get_maximum_request_length(connection) * 4;
    return std::unique_ptr<X11WindowPixels>(
        new X11WindowPixels(window, connection, drawable, context, maxRequestBytes));
}

X11WindowPixels::X11WindowPixels(const QWindow *window, xcb_connection_t *connection,
                                 std::uint32_t drawable, std::uint32_t context,
                                 std::uint32_t maxRequestBytes)
    : window(window)
    , connection(connection)
    , drawable(drawable)
    , context(context)
    , maxRequestBytes(maxRequestBytes)
{
}

X11WindowPixels::~X11WindowPixels()
{
    // The connection goes with the application; after it, there is nothing left to free.
    if (x11Connection() == connection) {
        xcb_free_gc(connection, context);
        xcb_flush(connection);
    }
}

bool X11WindowPixels::isFor(const QWindow *w) const
{
    return w == window && w->handle() && static_cast<std::uint32_t>(w->winId()) == drawable
           && x11Connection() == connection;
}

void X11WindowPixels::fill(std::uint32_t rgb, std::span<const QRect> rects, QPoint offset)
{
    // The top byte is dropped, so alpha never reaches the 24-bit window.
    const std::uint32_t foreground = rgb & 0xffffffu;
    xcb_change_gc(connection, context, XCB_GC_FOREGROUND, &foreground);
    std::vector<xcb_rectangle_t> boxes;
    boxes.reserve(rects.size());
    for (const QRect &r : rects) {
        const QRect moved = r.translated(offset);
        boxes.push_back({static_cast<std::int16_t>(moved.x()), static_cast<std::int16_t>(moved.y()),
                         static_cast<std::uint16_t>(moved.width()),
                         static_cast<std::uint16_t>(moved.height())});
    }
    // A request holds a header of 12 bytes and 8 for each rectangle.
    const std::size_t perRequest = std::max<std::size_t>(1, (maxRequestBytes - 12) / 8);
    // With 262140 bytes, perRequest is (262140 - 12) / 8 = 32766, so 40000 rectangles go as 32766
    // and then 7234.
    for (std::size_t i = 0; i < boxes.size(); i += perRequest) {
        const auto count = static_cast<std::uint32_t>(std::min(perRequest, boxes.size() - i));
        xcb_poly_fill_rectangle(connection, drawable, context, count, boxes.data() + i);
    }
}

void X11WindowPixels::put(std::span<const std::uint32_t> pixels, int width, QPoint at)
{
    if (width <= 0)
        return;
    const auto rowBytes = static_cast<std::uint32_t>(width) * 4;
    const std::uint32_t header = 24;
    if (rowBytes + header > maxRequestBytes)
        return; // a row wider than any request: not met by the sizes used here
    // Integer division keeps whole rows only; fewer than `width` trailing pixels are not sent.
    const auto height = static_cast<int>(pixels.size() / static_cast<std::size_t>(width));
    // A width of 100 gives 400-byte rows and (262140 - 24) / 400 = 655 rows a request, so 1000
    // rows go as 655 and then 345.
    const int rowsAtOnce =
        std::min(height, static_cast<int>((maxRequestBytes - header) / rowBytes));
    for (int y = 0; y < height; y += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, height - y);
        // Z-pixmap data at depth 24 with no left pad: each pixel is one 32-bit word, which
        // takesRgb32 checked against the server's format.
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, context,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y() + y), 0,
                      24, rowBytes * static_cast<std::uint32_t>(rows),
                      reinterpret_cast<const std::uint8_t *>(
                          pixels.data() + std::size_t(y) * std::size_t(width)));
    }
}

void X11WindowPixels::flush()
{
    // Requests queued by fill and put may wait in XCB's buffer until this call.
    xcb_flush(connection);
}

} // namespace tonnix
