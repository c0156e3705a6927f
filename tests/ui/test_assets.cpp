// The program's assets as it carries them in its resources: the six clips, the pictures, the
// icon and the link cursor.

#include "ui/LinkCursor.h"
#include "core/sound/WaveClip.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <tuple>
#include <vector>

using tonnix::WaveClip;

namespace {

QByteArray resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return quint32(quint8(bytes[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

QString clipPath(int identifier)
{
    return QStringLiteral(":/clips/clip%1.wav").arg(identifier);
}

// The clip's samples as they were stored, scaled to -1..1.
std::vector<double> storedSamples(const WaveClip &clip)
{
    std::vector<double> out;
    for (int i = 0; i < clip.frameCount(); ++i) {
        if (clip.bitsPerSample == 8)
            out.push_back((int(quint8(clip.data[i])) - 128) / 128.0);
        else
            out.push_back(qint16(u16(clip.data, 2 * i)) / 32768.0);
    }
    return out;
}

double rms(const std::vector<double> &s, int rate, double fromSeconds, double toSeconds)
{
    const auto first = size_t(fromSeconds * rate);
    const auto last = std::min(s.size(), size_t(toSeconds * rate));
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / double(std::max<size_t>(last - first, 1)));
}

double peak(const std::vector<double> &s, size_t first, size_t last)
{
    double largest = 0;
    for (size_t i = first; i < std::min(last, s.size()); ++i)
        largest = std::max(largest, std::abs(s[i]));
    return largest;
}

double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// A stretch of samples under a Hann window, so that a spectrum of it leaks little.
std::vector<double> windowed(const std::vector<double> &s, size_t first, size_t count)
{
    std::vector<double> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = s[first + i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(count)));
    return out;
}

// Power of one frequency in a stretch of samples (Goertzel's recurrence).
double powerAt(const std::vector<double> &stretch, double frequency, int rate)
{
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (double x : stretch) {
        const double current = x + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

// The strongest frequency between 60 and 1500 Hz: a search in 1 Hz steps, then refined to a
// twentieth of a hertz around the best step.
double strongestFrequency(const std::vector<double> &s, int rate, double fromSeconds, double toSeconds)
{
    const std::vector<double> stretch =
        windowed(s, size_t(fromSeconds * rate), size_t((toSeconds - fromSeconds) * rate));
    const auto search = [&](double from, double to, double step) {
        double best = from, bestPower = -1;
        for (double f = from; f <= to; f += step) {
            const double p = powerAt(stretch, f, rate);
            if (p > bestPower) {
                bestPower = p;
                best = f;
            }
        }
        return best;
    };
    const double coarse = search(60.0, 1500.0, 1.0);
    return search(coarse - 1.0, coarse + 1.0, 0.05);
}

// Bit depth and colour type from a PNG file's header.
std::pair<int, int> pngDepthAndColourType(const QByteArray &png)
{
    if (png.size() < 26 || !png.startsWith("\x89PNG"))
        return {-1, -1};
    return {quint8(png[24]), quint8(png[25])};
}

QColor averageColour(const QImage &image, const QRect &area)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    return QColor(int(r / n), int(g / n), int(b / n));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

int countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &match)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clipsArePlainPcmWaveImagesOfTheirFormatAndLength_data();
    void clipsArePlainPcmWaveImagesOfTheirFormatAndLength();
    void padNotesSoundAtTheirPitchWithoutClippingOrClicks_data();
    void padNotesSoundAtTheirPitchWithoutClippingOrClicks();
    void padNotesStartFullSagSlightlyAndDieAwayAfterAThirdOfASecond_data();
    void padNotesStartFullSagSlightlyAndDieAwayAfterAThirdOfASecond();
    void failureRumbleIsAnUnpitchedLowNoise();
    void failureRumbleHoldsItsLevelThenEndsAbout25DecibelsLower();
    void fanfareStaysClearOfClipping();

    void picturesAreOpaque24BitPngsOfTheirSize_data();
    void picturesAreOpaque24BitPngsOfTheirSize();
    void splashShowsAPinkPageWithALavenderBandAndItsLettering();
    void highScoresBackgroundIsAShadedDiscInQuartersCutByABlackCross_data();
    void highScoresBackgroundIsAShadedDiscInQuartersCutByABlackCross();

    void iconHolds16And32PixelImagesIn16And256Colours();
    void iconImagesAreTransparentOutsideTheDisc();
    void windowIconPicturesHaveTheirSizeAndAlpha_data();
    void windowIconPicturesHaveTheirSizeAndAlpha();

    void linkCursorIsABlackAndWhiteHandPointingUp();
    void linkCursorHotSpotLiesRightOfTheFingertip();
};

void TestAssets::clipsArePlainPcmWaveImagesOfTheirFormatAndLength_data()
{
    QTest::addColumn<int>("identifier");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("seconds");

    QTest::newRow("pad 1, C4") << 10 << 22050 << 16 << 0.57;
    QTest::newRow("pad 2, D4") << 11 << 22050 << 16 << 0.51;
    QTest::newRow("pad 3, E4") << 12 << 22050 << 16 << 0.52;
    QTest::newRow("pad 4, F4") << 13 << 22050 << 16 << 0.50;
    QTest::newRow("failure") << 14 << 11025 << 8 << 1.37;
    QTest::newRow("high score") << 15 << 22050 << 8 << 2.02;
}

void TestAssets::clipsArePlainPcmWaveImagesOfTheirFormatAndLength()
{
    QFETCH(int, identifier);
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(double, seconds);

    const QByteArray image = resource(clipPath(identifier));
    QVERIFY(image.size() > 44);
    // RIFF header, a 16-byte PCM `fmt ` chunk, then `data`, nothing else.
    QCOMPARE(image.left(4), QByteArray("RIFF"));
    QCOMPARE(qsizetype(u32(image, 4)) + 8, image.size());
    QCOMPARE(image.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(u32(image, 16), 16u);
    QCOMPARE(u16(image, 20), quint16(1));
    QCOMPARE(u16(image, 22), quint16(1));
    QCOMPARE(int(u32(image, 24)), rate);
    QCOMPARE(int(u32(image, 28)), rate * bits / 8);
    QCOMPARE(int(u16(image, 32)), bits / 8);
    QCOMPARE(int(u16(image, 34)), bits);
    QCOMPARE(image.mid(36, 4), QByteArray("data"));
    const qsizetype dataSize = qsizetype(u32(image, 40));
    QCOMPARE(44 + dataSize + (dataSize % 2), image.size());

    const auto clip = WaveClip::parse(image);
    QVERIFY(clip.has_value());
    QCOMPARE(clip->channels, 1);
    QVERIFY2(std::abs(clip->durationSeconds() - seconds) <= 0.010,
             qPrintable(QString::number(clip->durationSeconds())));
}

void TestAssets::padNotesSoundAtTheirPitchWithoutClippingOrClicks_data()
{
    QTest::addColumn<int>("identifier");
    QTest::addColumn<double>("frequency");

    QTest::newRow("pad 1, C4") << 10 << 261.63;
    QTest::newRow("pad 2, D4") << 11 << 293.66;
    QTest::newRow("pad 3, E4") << 12 << 329.63;
    QTest::newRow("pad 4, F4") << 13 << 349.23;
}

void TestAssets::padNotesSoundAtTheirPitchWithoutClippingOrClicks()
{
    QFETCH(int, identifier);
    QFETCH(double, frequency);
    const auto clip = WaveClip::parse(resource(clipPath(identifier)));
    QVERIFY(clip.has_value());
    const std::vector<double> s = storedSamples(*clip);
    const int rate = clip->sampleRate;

    const double found = strongestFrequency(s, rate, 0.02, 0.32);
    QVERIFY2(std::abs(found - frequency) <= 0.015 * frequency,
             qPrintable(QStringLiteral("strongest frequency %1 Hz").arg(found)));

    const double loudest = peak(s, 0, s.size());
    QVERIFY2(loudest < 0.97 && loudest > 0.5, qPrintable(QString::number(loudest)));
    // No click: the first half millisecond and the last two milliseconds are near silence.
    QVERIFY(peak(s, 0, size_t(0.0005 * rate)) < 0.1 * loudest);
    QVERIFY(peak(s, s.size() - size_t(0.002 * rate), s.size()) < 0.05 * loudest);
}

void TestAssets::padNotesStartFullSagSlightlyAndDieAwayAfterAThirdOfASecond_data()
{
    padNotesSoundAtTheirPitchWithoutClippingOrClicks_data();
}

void TestAssets::padNotesStartFullSagSlightlyAndDieAwayAfterAThirdOfASecond()
{
    QFETCH(int, identifier);
    const auto clip = WaveClip::parse(resource(clipPath(identifier)));
    QVERIFY(clip.has_value());
    const std::vector<double> s = storedSamples(*clip);
    const int rate = clip->sampleRate;
    const double duration = clip->durationSeconds();

    const double start = rms(s, rate, 0.01, 0.06);
    const double beforeRelease = rms(s, rate, 0.27, 0.32);
    const double lastPart = rms(s, rate, duration - 0.04, duration);
    const double sag = decibels(start / beforeRelease);
    QVERIFY2(sag > 0.5 && sag < 6.0, qPrintable(QStringLiteral("sag %1 dB").arg(sag)));
    QVERIFY2(decibels(start / lastPart) > 20.0,
             qPrintable(QStringLiteral("end %1 dB down").arg(decibels(start / lastPart))));
}

void TestAssets::failureRumbleIsAnUnpitchedLowNoise()
{
    const auto clip = WaveClip::parse(resource(clipPath(14)));
    QVERIFY(clip.has_value());
    const std::vector<double> s = storedSamples(*clip);
    const int rate = clip->sampleRate;

    // An averaged spectrum over frames of 1024 samples, bin width about 10.8 Hz.
    constexpr size_t Frame = 1024;
    std::vector<double> spectrum(Frame / 2, 0.0);
    for (size_t first = 0; first + Frame <= s.size(); first += Frame / 2) {
        const std::vector<double> stretch = windowed(s, first, Frame);
        for (size_t bin = 1; bin < Frame / 2; ++bin)
            spectrum[bin] += powerAt(stretch, double(bin) * rate / Frame, rate);
    }
    double total = 0, inBand = 0, largestBin = 0;
    for (size_t bin = 1; bin < Frame / 2; ++bin) {
        const double f = double(bin) * rate / Frame;
        total += spectrum[bin];
        if (f >= 90.0 && f <= 700.0)
            inBand += spectrum[bin];
        largestBin = std::max(largestBin, spectrum[bin]);
    }
    QVERIFY2(inBand / total > 0.8, qPrintable(QStringLiteral("in band %1").arg(inBand / total)));
    // Unpitched: no single frequency stands out of the noise.
    QVERIFY2(largestBin / total < 0.08, qPrintable(QString::number(largestBin / total)));
}

void TestAssets::failureRumbleHoldsItsLevelThenEndsAbout25DecibelsLower()
{
    const auto clip = WaveClip::parse(resource(clipPath(14)));
    QVERIFY(clip.has_value());
    const std::vector<double> s = storedSamples(*clip);
    const int rate = clip->sampleRate;
    const double duration = clip->durationSeconds();

    const double early = rms(s, rate, 0.02, 0.3);
    const double held = rms(s, rate, 0.3, 0.58);
    QVERIFY2(std::abs(decibels(early / held)) < 3.0, qPrintable(QString::number(decibels(early / held))));

    const double firstHalf = rms(s, rate, 0.0, duration / 2);
    const double end = rms(s, rate, duration - 0.11, duration - 0.01);
    const double drop = decibels(firstHalf / end);
    QVERIFY2(drop >= 18.0 && drop <= 32.0, qPrintable(QStringLiteral("drop %1 dB").arg(drop)));

    // Loud, yet never at the limits of its 8 bits.
    const double loudest = peak(s, 0, s.size());
    QVERIFY2(loudest > 0.7 && loudest < 0.99, qPrintable(QString::number(loudest)));
}

void TestAssets::fanfareStaysClearOfClipping()
{
    const auto clip = WaveClip::parse(resource(clipPath(15)));
    QVERIFY(clip.has_value());
    const std::vector<double> s = storedSamples(*clip);
    const double loudest = peak(s, 0, s.size());
    QVERIFY2(loudest > 0.5 && loudest < 0.99, qPrintable(QString::number(loudest)));
    QVERIFY(peak(s, s.size() - size_t(0.002 * clip->sampleRate), s.size()) < 0.05);
}

void TestAssets::picturesAreOpaque24BitPngsOfTheirSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    QTest::newRow("splash") << QStringLiteral(":/pictures/splash.png") << QSize(300, 200);
    QTest::newRow("high scores") << QStringLiteral(":/pictures/highscores.png") << QSize(410, 410);
}

void TestAssets::picturesAreOpaque24BitPngsOfTheirSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QByteArray png = resource(path);
    // Eight bits per channel, colour type 2: RGB without alpha.
    QCOMPARE(pngDepthAndColourType(png), std::make_pair(8, 2));
    const QImage image = QImage::fromData(png);
    QCOMPARE(image.size(), size);
    QVERIFY(!image.hasAlphaChannel());
}

void TestAssets::splashShowsAPinkPageWithALavenderBandAndItsLettering()
{
    const QImage splash(QStringLiteral(":/pictures/splash.png"));
    QVERIFY(!splash.isNull());

    // Plain stretches of the page and of the band, away from the lettering.
    const QColor page = averageColour(splash, QRect(110, 85, 90, 60));
    const QColor band = averageColour(splash, QRect(100, 19, 110, 26));
    QVERIFY2(near(page, QColor(196, 174, 174), 10), qPrintable(page.name()));
    QVERIFY2(near(band, QColor(184, 184, 196), 10), qPrintable(band.name()));
    QVERIFY(page.red() > page.blue() + 10);
    QVERIFY(band.blue() > band.red() + 6);
    // The rows just outside the band are page, not band.
    QVERIFY(averageColour(splash, QRect(100, 14, 110, 2)).red()
            > averageColour(splash, QRect(100, 14, 110, 2)).blue());
    QVERIFY(averageColour(splash, QRect(100, 48, 110, 2)).red()
            > averageColour(splash, QRect(100, 48, 110, 2)).blue());

    const auto red = [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    const auto purple = [](QColor c) { return near(c, QColor(128, 0, 128), 24); };
    const auto black = [](QColor c) { return c.red() < 50 && c.green() < 50 && c.blue() < 50; };
    const auto blue = [](QColor c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 30; };

    // Each piece of lettering sits in its own box and nowhere near the others.
    const QRect title(7, 24, 57, 16), version(7, 59, 90, 17), author(8, 178, 173, 14);
    const QRect emblem(221, 110, 68, 57), maker(219, 175, 71, 14);
    QVERIFY(countPixels(splash, title, red) > 60);
    QCOMPARE(countPixels(splash, QRect(75, 17, 225, 30), red), 0);
    QVERIFY(countPixels(splash, version, purple) > 80);
    QVERIFY(countPixels(splash, author, black) > 60);
    QCOMPARE(countPixels(splash, QRect(0, 100, 200, 70), black), 0);
    QVERIFY(countPixels(splash, emblem, blue) > 1200);
    QVERIFY(countPixels(splash, emblem.adjusted(18, 8, -18, -8), red) > 80);
    QCOMPARE(countPixels(splash, QRect(200, 60, 100, 45), blue), 0);
    QVERIFY(countPixels(splash, maker, purple) > 60);
}

void TestAssets::highScoresBackgroundIsAShadedDiscInQuartersCutByABlackCross_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("fullChannels"); // the quarter's own channels, "" for black

    QTest::newRow("cross, vertical arm") << QPoint(204, 100) << QString();
    QTest::newRow("cross, vertical arm right column") << QPoint(205, 330) << QString();
    QTest::newRow("cross, horizontal arm") << QPoint(40, 204) << QString();
    QTest::newRow("cross, horizontal arm lower row") << QPoint(370, 205) << QString();
    QTest::newRow("outside the disc") << QPoint(20, 20) << QString();
    QTest::newRow("red, top-left") << QPoint(100, 100) << QStringLiteral("r");
    QTest::newRow("blue, top-right") << QPoint(300, 110) << QStringLiteral("b");
    QTest::newRow("green, bottom-left") << QPoint(120, 290) << QStringLiteral("g");
    QTest::newRow("yellow, bottom-right") << QPoint(310, 310) << QStringLiteral("rg");
    QTest::newRow("red beside the centre") << QPoint(203, 203) << QStringLiteral("r");
    QTest::newRow("yellow near the rim") << QPoint(205 + 135, 205 + 140) << QStringLiteral("rg");
}

void TestAssets::highScoresBackgroundIsAShadedDiscInQuartersCutByABlackCross()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, fullChannels);
    const QImage picture(QStringLiteral(":/pictures/highscores.png"));
    QVERIFY(!picture.isNull());
    const QColor c = picture.pixelColor(pixel);
    if (fullChannels.isEmpty()) {
        QCOMPARE(c, QColor(Qt::black));
        return;
    }
    // White at the centre, the other channels falling about 0.9 per pixel towards about 80.
    const double radius = std::hypot(pixel.x() + 0.5 - 205.0, pixel.y() + 0.5 - 205.0);
    const int expectedOther = int(255.0 - 0.875 * radius);
    const std::array<std::pair<QChar, int>, 3> channels = {
        {{u'r', c.red()}, {u'g', c.green()}, {u'b', c.blue()}}};
    for (const auto &[name, value] : channels) {
        if (fullChannels.contains(name))
            QCOMPARE(value, 255);
        else
            QVERIFY2(std::abs(value - expectedOther) <= 6,
                     qPrintable(QStringLiteral("%1 = %2, expected about %3").arg(name).arg(value).arg(expectedOther)));
    }
}

void TestAssets::iconHolds16And32PixelImagesIn16And256Colours()
{
    const QByteArray ico = resource(QStringLiteral(":/icon/tonnix.ico"));
    QVERIFY(ico.size() > 6 + 4 * 16);
    QCOMPARE(u16(ico, 0), quint16(0));
    QCOMPARE(u16(ico, 2), quint16(1));
    QCOMPARE(u16(ico, 4), quint16(4));

    std::set<std::tuple<int, int, int>> found;
    for (int i = 0; i < 4; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int width = quint8(ico[entry]);
        const int height = quint8(ico[entry + 1]);
        const int colours = quint8(ico[entry + 2]);
        const int bits = u16(ico, entry + 6);
        const qsizetype size = qsizetype(u32(ico, entry + 8));
        const qsizetype offset = qsizetype(u32(ico, entry + 12));
        QVERIFY(offset >= 6 + 4 * 16 && offset + size <= ico.size());
        QCOMPARE(colours, bits == 4 ? 16 : 0);
        // The bitmap's own header agrees with the directory; its height counts the mask too.
        QCOMPARE(u32(ico, offset), 40u);
        QCOMPARE(int(u32(ico, offset + 4)), width);
        QCOMPARE(int(u32(ico, offset + 8)), 2 * height);
        QCOMPARE(int(u16(ico, offset + 14)), bits);
        const int palette = 4 << bits;
        const int colourRow = ((width * bits + 31) / 32) * 4;
        const int maskRow = ((width + 31) / 32) * 4;
        QCOMPARE(size, 40 + palette + (colourRow + maskRow) * height);
        found.insert({width, height, bits});
    }
    const std::set<std::tuple<int, int, int>> expected = {
        {16, 16, 4}, {16, 16, 8}, {32, 32, 4}, {32, 32, 8}};
    QCOMPARE(found, expected);
}

void TestAssets::iconImagesAreTransparentOutsideTheDisc()
{
    QImageReader reader(QStringLiteral(":/icon/tonnix.ico"));
    QCOMPARE(reader.imageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        const int n = image.width();
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(n - 1, n - 1)), 0);
        // Top-left quarter red, bottom-right yellow: red and green full, blue less.
        const QRgb topLeft = image.pixel(n / 4, n / 4 + 1);
        const QRgb bottomRight = image.pixel(n * 3 / 4, n * 3 / 4 - 1);
        QCOMPARE(qAlpha(topLeft), 255);
        QCOMPARE(qRed(topLeft), 255);
        QVERIFY(qGreen(topLeft) < 250);
        QCOMPARE(qRed(bottomRight), 255);
        QCOMPARE(qGreen(bottomRight), 255);
        QVERIFY(qBlue(bottomRight) < 250);
    }
}

void TestAssets::windowIconPicturesHaveTheirSizeAndAlpha_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::newRow("16") << QStringLiteral(":/icon/tonnix-16.png") << 16;
    QTest::newRow("32") << QStringLiteral(":/icon/tonnix-32.png") << 32;
}

void TestAssets::windowIconPicturesHaveTheirSizeAndAlpha()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    const QImage image(path);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 4, size / 4 + 1)), 255);
}

void TestAssets::linkCursorIsABlackAndWhiteHandPointingUp()
{
    const QImage hand = QImage(QStringLiteral(":/cursor/link.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(hand.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = hand.pixel(x, y);
            const bool allowed = qAlpha(c) == 0 || c == qRgba(0, 0, 0, 255) || c == qRgba(255, 255, 255, 255);
            QVERIFY2(allowed, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    // The fingertip's outline at x 12..13, y 5, white inside the finger, nothing above it.
    QCOMPARE(hand.pixel(12, 5), qRgba(0, 0, 0, 255));
    QCOMPARE(hand.pixel(13, 5), qRgba(0, 0, 0, 255));
    QCOMPARE(hand.pixel(12, 8), qRgba(255, 255, 255, 255));
    QCOMPARE(hand.pixel(13, 9), qRgba(255, 255, 255, 255));
    QCOMPARE(qAlpha(hand.pixel(12, 4)), 0);
    QCOMPARE(qAlpha(hand.pixel(13, 4)), 0);
    QVERIFY(countPixels(hand, hand.rect(), [](QColor c) { return c == QColor(Qt::white); }) > 150);
}

void TestAssets::linkCursorHotSpotLiesRightOfTheFingertip()
{
    const QCursor cursor = tonnix::linkCursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
    QCOMPARE(cursor.hotSpot(), QPoint(19, 4));
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
