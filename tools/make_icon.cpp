// Draws the program icon, the board seen from above:
//   make_icon <output directory>
// writes tonnix.ico (16 x 16 and 32 x 32, each in 16 and in 256 colours, with transparency masks),
// tonnix-<size>.png for the window icon and the desktop theme (16 to 256 pixels) and tonnix.svg,
// the same board as vectors for the theme's scalable folder.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

enum class Quarter { Red, Blue, Green, Yellow };

// The rim colour of each quarter in the shaded look: own channels full, the others light.
constexpr int TintOther = 110;
constexpr int CentreOther = 244;

struct Design {
    int size = 32;
    bool rimAndCross = true;
    double rimWidth = 1.0;
    double crossWidth = 2.0;
};

Design designFor(int size)
{
    // The 16-pixel icon is too small for the black lines: they would eat the colours.
    if (size <= 16)
        return {size, false, 0.0, 0.0};
    return {size, true, size / 32.0, size / 16.0};
}

Quarter quarterAt(double x, double y, double centre)
{
    const bool left = x < centre;
    const bool top = y < centre;
    if (top)
        return left ? Quarter::Red : Quarter::Blue;
    return left ? Quarter::Green : Quarter::Yellow;
}

QRgb pureColour(Quarter q)
{
    switch (q) {
    case Quarter::Red: return qRgb(255, 0, 0);
    case Quarter::Blue: return qRgb(0, 0, 255);
    case Quarter::Green: return qRgb(0, 255, 0);
    case Quarter::Yellow: return qRgb(255, 255, 0);
    }
    return 0;
}

// shade 0 at the centre, 1 at the rim.
QRgb shadedColour(Quarter q, double shade)
{
    const int other = int(std::lround(CentreOther + (TintOther - CentreOther) * shade));
    switch (q) {
    case Quarter::Red: return qRgb(255, other, other);
    case Quarter::Blue: return qRgb(other, other, 255);
    case Quarter::Green: return qRgb(other, 255, other);
    case Quarter::Yellow: return qRgb(255, 255, other);
    }
    return 0;
}

// What lies at a point of the design, in pixel units with the origin at the top-left corner.
// Returns false outside the disc.
bool designAt(const Design &d, double x, double y, bool shaded, int shadeSteps, QRgb &colour)
{
    const double centre = d.size / 2.0;
    const double radius = d.size / 2.0;
    const double distance = std::hypot(x - centre, y - centre);
    if (distance > radius)
        return false;
    if (d.rimAndCross
        && (distance > radius - d.rimWidth || std::abs(x - centre) < d.crossWidth / 2
            || std::abs(y - centre) < d.crossWidth / 2)) {
        colour = qRgb(0, 0, 0);
        return true;
    }
    const Quarter q = quarterAt(x, y, centre);
    if (!shaded) {
        colour = pureColour(q);
        return true;
    }
    double shade = std::clamp(distance / radius, 0.0, 1.0);
    if (shadeSteps > 0)
        shade = std::round(shade * (shadeSteps - 1)) / (shadeSteps - 1);
    colour = shadedColour(q, shade);
    return true;
}

// The palette images: each pixel decided by its centre, transparent outside the disc.
QImage palettePicture(int size, bool shaded)
{
    const Design d = designFor(size);
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            QRgb c = 0;
            const bool inside = designAt(d, x + 0.5, y + 0.5, shaded, 40, c);
            image.setPixel(x, y, inside ? (c | 0xff000000u) : 0u);
        }
    }
    return image;
}

// The smooth images for the window and the desktop: 8 x 8 samples per pixel, edges blended.
QImage smoothPicture(int size)
{
    constexpr int Samples = 8;
    const Design d = designFor(size);
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    QRgb c = 0;
                    if (!designAt(d, x + (sx + 0.5) / Samples, y + (sy + 0.5) / Samples, true, 0,
                                  c))
                        continue;
                    a += 1;
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
            }
            if (a == 0) {
                image.setPixel(x, y, 0);
                continue;
            }
            image.setPixel(x, y,
                           qRgba(int(std::lround(r / a)), int(std::lround(g / a)),
                                 int(std::lround(b / a)),
                                 int(std::lround(255.0 * a / (Samples * Samples)))));
        }
    }
    return image;
}

void putU16(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void putU32(QByteArray &out, quint32 value)
{
    putU16(out, int(value & 0xffff));
    putU16(out, int(value >> 16));
}

// The 16 colours every display of the icon's era could show, in their usual order.
std::vector<QRgb> standardSixteen()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// One icon image as a device-independent bitmap: header, palette, colour rows and the AND mask
// (1 = transparent), both bottom-up with rows padded to four bytes. The header's height counts
// both bitmaps, as icons require.
QByteArray iconBitmap(const QImage &image, int bits)
{
    std::vector<QRgb> palette;
    if (bits == 4) {
        palette = standardSixteen();
    } else {
        palette.push_back(qRgb(0, 0, 0)); // also stands under the transparent pixels
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (qAlpha(c) != 0
                    && std::find(palette.begin(), palette.end(), c | 0xff000000u) == palette.end())
                    palette.push_back(c | 0xff000000u);
            }
        palette.resize(256, qRgb(0, 0, 0));
    }
    const auto indexOf = [&](QRgb c) {
        if (qAlpha(c) == 0)
            return 0;
        const auto it = std::find(palette.begin(), palette.end(), c | 0xff000000u);
        if (it == palette.end()) {
            QTextStream(stderr) << "make_icon: colour " << Qt::hex << c << " not in the palette\n";
            std::exit(1);
        }
        return int(it - palette.begin());
    };

    const int w = image.width();
    const int h = image.height();
    const int colourRow = ((w * bits + 31) / 32) * 4;
    const int maskRow = ((w + 31) / 32) * 4;

    QByteArray out;
    putU32(out, 40);
    putU32(out, quint32(w));
    putU32(out, quint32(2 * h));
    putU16(out, 1);
    putU16(out, bits);
    putU32(out, 0);
    putU32(out, quint32((colourRow + maskRow) * h));
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, quint32(palette.size()));
    putU32(out, 0);
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < w; ++x) {
            const int index = indexOf(image.pixel(x, y));
            if (bits == 8)
                row[x] = char(index);
            else
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

struct IconEntry {
    QImage image;
    int bits;
};

QByteArray iconFile(const std::vector<IconEntry> &entries)
{
    QByteArray out;
    putU16(out, 0);
    putU16(out, 1); // icon
    putU16(out, int(entries.size()));
    std::vector<QByteArray> bitmaps;
    for (const IconEntry &e : entries)
        bitmaps.push_back(iconBitmap(e.image, e.bits));
    quint32 offset = quint32(6 + 16 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const IconEntry &e = entries[i];
        out.append(char(e.image.width() >= 256 ? 0 : e.image.width()));
        out.append(char(e.image.height() >= 256 ? 0 : e.image.height()));
        out.append(char(e.bits == 4 ? 16 : 0)); // colour count; 0 means 256 or more
        out.append(char(0));
        putU16(out, 1);
        putU16(out, e.bits);
        putU32(out, quint32(bitmaps[i].size()));
        putU32(out, offset);
        offset += quint32(bitmaps[i].size());
    }
    for (const QByteArray &b : bitmaps)
        out.append(b);
    return out;
}

// The board as an SVG drawing in the units of the 32-pixel design: a black disc whose rim and
// cross are what the shaded quarters leave uncovered. Each quarter's light channels fall in a
// straight line from the centre to the edge of the disc, as in smoothPicture(), which a radial
// gradient over the whole radius draws exactly.
QByteArray scalableIcon()
{
    constexpr int Size = 32;
    const Design d = designFor(Size);
    const double centre = Size / 2.0;
    const double radius = Size / 2.0;
    const double inner = radius - d.rimWidth;
    const double half = d.crossWidth / 2;

    struct Piece {
        Quarter quarter;
        const char *id;
        int dx; // -1 left of the centre, +1 right
        int dy; // -1 above, +1 below
    };
    const Piece pieces[] = {{Quarter::Red, "red", -1, -1},
                            {Quarter::Blue, "blue", 1, -1},
                            {Quarter::Green, "green", -1, 1},
                            {Quarter::Yellow, "yellow", 1, 1}};
    const auto number = [](double v) { return QString::number(v, 'g', 6); };
    const auto colour = [](QRgb c) { return QColor(c).name(); };

    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Size << "\" height=\"" << Size
        << "\" viewBox=\"0 0 " << Size << ' ' << Size << "\">\n"
        << "  <title>Tonnix</title>\n"
        << "  <defs>\n";
    for (const Piece &p : pieces) {
        out << "    <radialGradient id=\"" << p.id << "\" gradientUnits=\"userSpaceOnUse\" cx=\""
            << number(centre) << "\" cy=\"" << number(centre) << "\" r=\"" << number(radius)
            << "\">\n"
            << "      <stop offset=\"0\" stop-color=\"" << colour(shadedColour(p.quarter, 0.0))
            << "\"/>\n"
            << "      <stop offset=\"1\" stop-color=\"" << colour(shadedColour(p.quarter, 1.0))
            << "\"/>\n"
            << "    </radialGradient>\n";
    }
    out << "  </defs>\n"
        << "  <circle cx=\"" << number(centre) << "\" cy=\"" << number(centre) << "\" r=\""
        << number(radius) << "\" fill=\"#000000\"/>\n";
    // Each quarter: from the cross's corner along both arms to the rim, then round the rim.
    for (const Piece &p : pieces) {
        const double cornerX = centre + p.dx * half;
        const double cornerY = centre + p.dy * half;
        const double reach = std::sqrt(inner * inner - half * half);
        const double armY = centre + p.dy * reach;
        const double armX = centre + p.dx * reach;
        // Counter-clockwise on screen for the quarters above-left and below-right.
        const int sweep = p.dx == p.dy ? 0 : 1;
        out << "  <path fill=\"url(#" << p.id << ")\" d=\"M " << number(cornerX) << ' '
            << number(cornerY) << " L " << number(cornerX) << ' ' << number(armY) << " A "
            << number(inner) << ' ' << number(inner) << " 0 0 " << sweep << ' ' << number(armX)
            << ' ' << number(cornerY) << " Z\"/>\n";
    }
    out << "</svg>\n";
    out.flush();
    return svg.toUtf8();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    const bool ok =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_icon <output directory>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    const QByteArray ico = iconFile({{palettePicture(32, true), 8},
                                     {palettePicture(32, false), 4},
                                     {palettePicture(16, true), 8},
                                     {palettePicture(16, false), 4}});
    bool ok = writeFile(out + QStringLiteral("/tonnix.ico"), ico);
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ok =
            smoothPicture(size).save(out + QStringLiteral("/tonnix-%1.png").arg(size), "PNG") && ok;
    ok = writeFile(out + QStringLiteral("/tonnix.svg"), scalableIcon()) && ok;
    if (!ok) {
        QTextStream(stderr) << "make_icon: could not write into " << out << "\n";
        return 1;
    }
    return 0;
}
