// Draws the link cursor, a pointing hand in black and white:
//   make_cursor <output directory>
// writes link.png (32 x 32, transparent around the hand). The hot spot that goes with it is
// kept in ui/LinkCursor.h.

#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <array>
#include <vector>

namespace {

constexpr int Size = 32;

// The white of the hand, row by row: spans of columns [first, last]. The fingers are separate
// spans so that the black line between them is drawn by the outline pass below.
struct Span {
    int row;
    int first;
    int last;
};

std::vector<Span> handInterior()
{
    std::vector<Span> spans;
    const auto add = [&](int row, int first, int last) { spans.push_back({row, first, last}); };
    // The index finger, pointing straight up; its tip's outline is at x 12..13, y 5.
    for (int row = 6; row <= 16; ++row)
        add(row, 12, 13);
    // Three bent fingers to its right, each knuckle a little lower than the last.
    for (int row = 12; row <= 16; ++row)
        add(row, 15, 16);
    for (int row = 13; row <= 16; ++row)
        add(row, 18, 19);
    for (int row = 14; row <= 16; ++row)
        add(row, 21, 22);
    // The thumb to the left, lying diagonally against the palm.
    add(15, 6, 7);
    add(16, 6, 8);
    add(17, 7, 9);
    add(18, 8, 10);
    add(19, 9, 11);
    add(20, 10, 11);
    // The palm and the wrist.
    for (int row = 17; row <= 24; ++row)
        add(row, 12, 22);
    add(21, 11, 11);
    add(25, 13, 22);
    add(26, 13, 21);
    add(27, 14, 21);
    return spans;
}

QImage linkCursor()
{
    std::array<std::array<bool, Size>, Size> white{};
    for (const Span &span : handInterior())
        for (int x = span.first; x <= span.last; ++x)
            white[size_t(span.row)][size_t(x)] = true;

    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const auto isWhite = [&](int px, int py) {
                return px >= 0 && py >= 0 && px < Size && py < Size
                       && white[size_t(py)][size_t(px)];
            };
            if (isWhite(x, y)) {
                image.setPixel(x, y, qRgba(255, 255, 255, 255));
            } else if (isWhite(x - 1, y) || isWhite(x + 1, y) || isWhite(x, y - 1)
                       || isWhite(x, y + 1)) {
                // Side neighbours only: the corners of the outline stay open, which rounds the
                // fingertips and knuckles.
                image.setPixel(x, y, qRgba(0, 0, 0, 255));
            }
        }
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_cursor <output directory>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!linkCursor().save(out + QStringLiteral("/link.png"), "PNG")) {
        QTextStream(stderr) << "make_cursor: could not write into " << out << "\n";
        return 1;
    }
    return 0;
}
