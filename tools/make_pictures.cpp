// Draws the splash picture and the high-score background:
//   make_pictures <output directory> <folder with ComicNeue-Bold.otf and ComicNeue-Regular.otf>
// Both are opaque 24-bit pictures, each written twice: name.png at the window's size in pixels
// and name@2x.png at twice that, which Qt shows on a screen of device-pixel ratio 2. The 2x
// picture is drawn anew at its size (lettering and shapes as vectors, the texture sampled at
// the finer pixels), never enlarged from the 1x one. The texture noise comes from a fixed hash,
// so a re-run writes the same bytes.

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// A smooth pseudo-random field: value noise on a square lattice, summed over a few scales.
double latticeValue(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = seed ^ (std::uint32_t(x) * 0x27d4eb2du) ^ (std::uint32_t(y) * 0x165667b1u);
    h ^= h >> 15;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return double(h) / 4294967295.0;
}

double smoothNoise(double x, double y, std::uint32_t seed)
{
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const auto fade = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double fx = fade(x - x0);
    const double fy = fade(y - y0);
    const double top = latticeValue(x0, y0, seed) * (1 - fx) + latticeValue(x0 + 1, y0, seed) * fx;
    const double bottom =
        latticeValue(x0, y0 + 1, seed) * (1 - fx) + latticeValue(x0 + 1, y0 + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Soft blotches of a few pixels to a few tens of pixels across, 0..1. x and y are in 1x pixels
// and may fall between them.
double mottle(double x, double y)
{
    double sum = 0.0;
    double weight = 0.0;
    double amplitude = 1.0;
    for (double cell : {22.0, 11.0, 5.5, 2.75}) {
        sum += amplitude * smoothNoise(x / cell, y / cell, std::uint32_t(cell * 977));
        weight += amplitude;
        amplitude *= 0.55;
    }
    return std::clamp((sum / weight - 0.5) * 2.2 + 0.5, 0.0, 1.0);
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The lettering sits exactly in its box: the text's outline is scaled so that its ink fills the
// box. A small change of proportions (a few per cent) is invisible in a hand-lettered face.
struct Lettering {
    QString text;
    QFont font;
    QRectF box; // in pixel edges: pixels left..right-1, top..bottom-1
    QColor colour;
    QPointF shadowOffset;
    QColor outline = {}; // none unless given
};

void drawLettering(QPainter &painter, const Lettering &lettering)
{
    QPainterPath path;
    path.addText(0, 0, lettering.font, lettering.text);
    const QRectF ink = path.boundingRect();
    QTransform fit;
    fit.translate(lettering.box.left(), lettering.box.top());
    fit.scale(lettering.box.width() / ink.width(), lettering.box.height() / ink.height());
    fit.translate(-ink.left(), -ink.top());
    const QPainterPath placed = fit.map(path);
    const double stretch =
        (lettering.box.width() / ink.width()) / (lettering.box.height() / ink.height());
    if (stretch < 0.85 || stretch > 1.15)
        err() << "make_pictures: \"" << lettering.text << "\" is distorted by " << stretch
              << " to fit its box\n";

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 80, 80, 150));
    painter.drawPath(placed.translated(lettering.shadowOffset));
    painter.setBrush(lettering.colour);
    if (lettering.outline.isValid())
        painter.setPen(QPen(lettering.outline, 1.0));
    painter.drawPath(placed);
}

// The splash picture at `scale` device pixels per window pixel (1 or 2).
QImage splashPicture(const QString &boldFamily, const QString &regularFamily, int scale)
{
    constexpr int Width = 300;
    constexpr int Height = 200;
    constexpr int BandTop = 17;
    constexpr int BandBottom = 46;

    QImage image(Width * scale, Height * scale, QImage::Format_RGB888);
    const QColor pink(206, 168, 170);
    const QColor paleGrey(186, 181, 180);
    const QColor lavender(178, 176, 201);
    const QColor lavenderGrey(191, 191, 192);
    // The 1x picture samples the texture at each pixel's own coordinates; a finer pixel samples
    // it at its centre in the same frame, so the finer picture averages back to the coarser one.
    const auto at = [scale](int device) { return (device + 0.5) / scale - 0.5; };
    for (int y = 0; y < image.height(); ++y) {
        const int row = y / scale;
        const bool inBand = row >= BandTop && row <= BandBottom;
        for (int x = 0; x < image.width(); ++x) {
            const double t = mottle(at(x), at(y));
            QColor c = inBand ? mix(lavender, lavenderGrey, t) : mix(pink, paleGrey, t);
            // A fine grain, like the tooth of paper, one grain to a device pixel.
            const int grain = int(latticeValue(x, y, 0xbeefu) * 7.0) - 3;
            c.setRgb(std::clamp(c.red() + grain, 0, 255), std::clamp(c.green() + grain, 0, 255),
                     std::clamp(c.blue() + grain, 0, 255));
            image.setPixelColor(x, y, c);
        }
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything from here on is drawn in window pixels.
    if (scale != 1)
        painter.scale(scale, scale);

    // The band is lifted a little off the page: a light upper edge and a darker lower edge.
    painter.setPen(QColor(255, 255, 255, 70));
    painter.drawLine(0, BandTop, Width - 1, BandTop);
    painter.setPen(QColor(60, 50, 80, 60));
    painter.drawLine(0, BandBottom, Width - 1, BandBottom);

    QFont bold(boldFamily);
    bold.setWeight(QFont::Bold);
    bold.setPixelSize(40);
    QFont regular(regularFamily);
    regular.setWeight(QFont::Normal);
    regular.setPixelSize(40);
    // Tighter spacing keeps the long lines close to the face's own proportions in their boxes.
    QFont snug = bold;
    snug.setLetterSpacing(QFont::PercentageSpacing, 93);
    QFont narrow = regular;
    narrow.setLetterSpacing(QFont::PercentageSpacing, 88);

    drawLettering(painter, {QStringLiteral("Tonnix"), snug, QRectF(7, 24, 57, 16),
                            QColor(224, 16, 16), QPointF(-1.5, 1.5)});
    drawLettering(painter, {QStringLiteral("Version 2"), snug, QRectF(7, 59, 90, 17),
                            QColor(128, 0, 128), QPointF(-1.5, 1.5)});
    drawLettering(painter, {QStringLiteral("Designed and written by Teodric"), narrow,
                            QRectF(8, 178, 173, 14), QColor(0, 0, 0), QPointF(-1, 1)});

    // The maker's emblem: a blue oval, lit from the upper left, with a darker rim.
    const QRectF oval(221, 110, 68, 57);
    QRadialGradient light(
        QPointF(oval.left() + oval.width() * 0.34, oval.top() + oval.height() * 0.3),
        oval.width() * 0.78);
    light.setColorAt(0.0, QColor(178, 210, 255));
    light.setColorAt(0.45, QColor(66, 116, 226));
    light.setColorAt(1.0, QColor(14, 36, 132));
    painter.setBrush(light);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(oval);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(6, 16, 84), 2.0));
    painter.drawEllipse(oval.adjusted(1, 1, -1, -1));
    // A soft gloss along the top of the oval.
    QLinearGradient gloss(QPointF(0, oval.top() + 4), QPointF(0, oval.top() + 24));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawEllipse(QRectF(oval.left() + 12, oval.top() + 4, oval.width() - 24, 20));

    drawLettering(painter, {QStringLiteral("N"), bold, QRectF(243, 121, 24, 34),
                            QColor(240, 24, 24), QPointF(-2, 2), QColor(110, 0, 0)});
    drawLettering(painter, {QStringLiteral("Norvane"), bold, QRectF(219, 175, 71, 14),
                            QColor(128, 0, 128), QPointF(-1, 1)});
    painter.end();
    return image;
}

// The high-score background: a disc of radius 200 on black, in four quarters shaded from white
// at the centre to the quarter's colour at the rim, cut by a black cross two pixels wide. All
// measures are window pixels; `scale` device pixels make one (1 or 2).
QImage highScoresPicture(int scale)
{
    constexpr int Size = 410;
    constexpr double Centre = Size / 2.0; // between pixels 204 and 205
    constexpr double Radius = 200.0;
    constexpr double Fall = (255.0 - 80.0) / Radius;
    constexpr int CrossLow = 204;
    constexpr int CrossHigh = 205;
    constexpr int Samples = 4;

    QImage image(Size * scale, Size * scale, QImage::Format_RGB888);
    image.fill(Qt::black);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int column = x / scale;
            const int row = y / scale;
            if (column == CrossLow || column == CrossHigh || row == CrossLow || row == CrossHigh)
                continue;
            const bool left = column < CrossLow;
            const bool top = row < CrossLow;
            // Own channels stay at full strength; the others fade with the distance.
            const bool ownRed = (left && top) || (!left && !top);
            const bool ownGreen = !top;
            const bool ownBlue = !left && top;

            double r = 0, g = 0, b = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const double px = (x + (sx + 0.5) / Samples) / scale;
                    const double py = (y + (sy + 0.5) / Samples) / scale;
                    const double d = std::hypot(px - Centre, py - Centre);
                    if (d > Radius)
                        continue;
                    const double other = 255.0 - Fall * d;
                    r += ownRed ? 255.0 : other;
                    g += ownGreen ? 255.0 : other;
                    b += ownBlue ? 255.0 : other;
                }
            }
            constexpr double Count = Samples * Samples;
            image.setPixel(x, y,
                           qRgb(int(std::lround(r / Count)), int(std::lround(g / Count)),
                                int(std::lround(b / Count))));
        }
    }
    return image;
}

QString loadFamily(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        err() << "usage: make_pictures <output directory> <font folder>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString fonts = QString::fromLocal8Bit(argv[2]);

    const QString bold = loadFamily(fonts + QStringLiteral("/ComicNeue-Bold.otf"));
    const QString regular = loadFamily(fonts + QStringLiteral("/ComicNeue-Regular.otf"));
    if (bold.isEmpty() || regular.isEmpty()) {
        err() << "make_pictures: the Comic Neue fonts are missing from " << fonts
              << " (install fonts-comic-neue)\n";
        return 1;
    }

    bool ok = true;
    for (int scale : {1, 2}) {
        const QString suffix =
            scale == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(scale);
        ok = splashPicture(bold, regular, scale)
                 .save(out + QStringLiteral("/splash") + suffix, "PNG")
             && ok;
        ok = highScoresPicture(scale).save(out + QStringLiteral("/highscores") + suffix, "PNG")
             && ok;
    }
    if (!ok) {
        err() << "make_pictures: could not write into " << out << "\n";
        return 1;
    }
    return 0;
}
