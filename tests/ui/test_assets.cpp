// The program's assets: the six clips, the pictures with their double-size twins, the icon and the
// link cursor as the program carries them in its resources, and the icon files for the desktop
// theme and other systems, read from the source tree.

#include "core/sound/WaveClip.h"
#include "ui/AppIcon.h"
#include "ui/LinkCursor.h"

#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <tuple>
#include <vector>

using tonnix::WaveClip;

namespace {

// Reads a whole file, either a resource (paths starting with ':') or one on disk. A path that
// cannot be opened gives an empty array, and the size or header checks of the caller then fail on
// it.
QByteArray resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads a little-endian 32-bit field at byte offset at, the order WAVE, ICO and BMP headers use.
// Each byte goes through quint8 first, so a byte with its high bit set does not sign-extend. Bytes
// 10 27 00 00 give 0x2710, which is 10000. There is no bounds check, so callers confirm the array
// is long enough before reading.
quint32 u32(const QByteArray &bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return quint32(quint8(bytes[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// Little-endian 16-bit read with the same unsigned cast; bytes 01 00 give 1.
quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

// Builds the resource path of a clip from its number; 10 gives :/clips/clip10.wav.
QString clipPath(int identifier)
{
    return QStringLiteral(":/clips/clip%1.wav").arg(identifier);
}

// The clip's samples as they were stored, scaled to -1..1.
std::vector<double> storedSamples(const WaveClip &clip)
{
    // Index i steps over frames and reads sample i, which is the frame's only sample for the mono
    // clips checked below.
    std::vector<double> out;
    for (int i = 0; i < clip.frameCount(); ++i) {
        // 8-bit WAVE samples are unsigned with silence at 128, so 0 maps to -1 and 255 to about
        // 0.992. 16-bit samples are signed, two bytes each, and 32767 maps to just under 1.
        if (clip.bitsPerSample == 8)
            out.push_back((int(quint8(clip.data[i])) - 128) / 128.0);
        else
            out.push_back(qint16(u16(clip.data, 2 * i)) / 32768.0);
    }
    return out;
}

// Root mean square of the samples from fromSeconds up to toSeconds, with the end clamped to the
// clip's length. At 22050 Hz, 0.01 to 0.06 s covers samples 220 to 1322. A full-scale sine gives
// about 0.707.
double rms(const std::vector<double> &s, int rate, double fromSeconds, double toSeconds)
{
    const auto first = size_t(fromSeconds * rate);
    const auto last = std::min(s.size(), size_t(toSeconds * rate));
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += s[i] * s[i];
    // The max with 1 keeps an empty stretch from dividing by zero; such a stretch gives 0.
    return std::sqrt(sum / double(std::max<size_t>(last - first, 1)));
}

// Largest absolute sample in [first, last), with last clamped to the clip's end; an empty range
// gives 0.
double peak(const std::vector<double> &s, size_t first, size_t last)
{
    double largest = 0;
    for (size_t i = first; i < std::min(last, s.size()); ++i)
        largest = std::max(largest, std::abs(s[i]));
    return largest;
}

// Amplitude ratio in decibels: a ratio of 2 gives about 6.02 dB and 10 gives 20 dB.
double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// A stretch of samples under a Hann window, so that a spectrum of it leaks little.
std::vector<double> windowed(const std::vector<double> &s, size_t first, size_t count)
{
    // Each weight is 0.5 - 0.5·cos(2πi/count): 0 at i = 0 and 1 at the middle. The caller must
    // keep first + count within s, because s is indexed directly.
    std::vector<double> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = s[first + i]
                 * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(count)));
    return out;
}

// Power of one frequency in a stretch of samples (Goertzel's recurrence).
double powerAt(const std::vector<double> &stretch, double frequency, int rate)
{
    // The Goertzel coefficient 2·cos(2πf/rate). The frequency need not fall on a DFT bin, which
    // lets strongestFrequency probe in fractions of a hertz.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (double x : stretch) {
        // Second-order recurrence current = x + c·previous - beforePrevious, run over the whole
        // stretch.
        const double current = x + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // Squared magnitude of the single DFT term, formed from the last two states. Its absolute
    // scale does not matter, since callers only compare powers or take ratios of sums.
    return previous * previous + beforePrevious * beforePrevious
           - coefficient * previous * beforePrevious;
}

// The strongest frequency between 60 and 1500 Hz: a search in 1 Hz steps, then refined to a
// twentieth of a hertz around the best step.
double strongestFrequency(const std::vector<double> &s, int rate, double fromSeconds,
                          double toSeconds)
{
    // The stretch must lie inside the clip. For the pad notes, 0.02 to 0.32 s at 22050 Hz starts
    // at sample 441 and spans 6615 samples.
    const std::vector<double> stretch =
        windowed(s, size_t(fromSeconds * rate), size_t((toSeconds - fromSeconds) * rate));
    const auto search = [&](double from, double to, double step) {
        // bestPower starts below any possible power, so the first probe wins at once; on a tie,
        // the lower frequency is kept.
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
    // The coarse pass makes 1441 probes 1 Hz apart. The fine pass searches 1 Hz either side of the
    // winner in 0.05 Hz steps, so a coarse 262 is refined within 261 to 263.
    const double coarse = search(60.0, 1500.0, 1.0);
    return search(coarse - 1.0, coarse + 1.0, 0.05);
}

// Bit depth and colour type from a PNG file's header.
std::pair<int, int> pngDepthAndColourType(const QByteArray &png)
{
    // The IHDR chunk follows the 8-byte signature, putting the bit depth at byte 24 and the colour
    // type at byte 25. A short file or one without the PNG signature gives (-1, -1), so the
    // comparison fails instead of reading out of range.
    if (png.size() < 26 || !png.startsWith("\x89PNG"))
        return {-1, -1};
    return {quint8(png[24]), quint8(png[25])};
}

// Path of an icon file in the source tree. TONNIX_ICON_DIR must be a string literal, because it is
// joined to the slash by literal concatenation.
QString iconFile(const QString &name)
{
    return QStringLiteral(TONNIX_ICON_DIR "/") + name;
}

} // namespace

// Each slot checks one asset. Slots with a _data twin run once per row, and QFETCH reads the row's
// columns by name.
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
    void doubleSizePictureAveragesBackToItsPicture_data();
    void doubleSizePictureAveragesBackToItsPicture();

    void iconHolds16And32PixelImagesIn16And256Colours();
    void iconImagesAreTransparentOutsideTheDisc();
    void iconPicturesHaveTheirSizeAndAlpha_data();
    void iconPicturesHaveTheirSizeAndAlpha();
    void scalableIconDrawsTheBitmapIcons_data();
    void scalableIconDrawsTheBitmapIcons();
    void windowIconHoldsEveryBitmapOfTheTheme_data();
    void windowIconHoldsEveryBitmapOfTheTheme();

    void linkCursorIsABlackAndWhiteImageOfItsSize();
    void linkCursorHotSpotLiesRightOfTheFingertip();
};

void TestAssets::clipsArePlainPcmWaveImagesOfTheirFormatAndLength_data()
{
    QTest::addColumn<int>("identifier");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("seconds");

    // Columns are resource number, sample rate, bits per sample and expected duration in seconds.
    QTest::newRow("pad 1, C4") << 10 << 22050 << 16 << 0.57;
    QTest::newRow("pad 2, D4") << 11 << 22050 << 16 << 0.51;
    QTest::newRow("pad 3, E4") << 12 << 22050 << 16 << 0.52;
    QTest::newRow("pad 4, F4") << 13 << 22050 << 16 << 0.50;
    // The failure clip is the only one at 11025 Hz.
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
    // The RIFF size counts everything after its own 8 bytes, so adding 8 must give the file size;
    // this rules out any trailing chunk.
    QCOMPARE(qsizetype(u32(image, 4)) + 8, image.size());
    QCOMPARE(image.mid(8, 8), QByteArray("WAVEfmt "));
    // The fmt chunk is exactly 16 bytes, its format tag is 1 (PCM), and it declares one channel.
    QCOMPARE(u32(image, 16), 16u);
    QCOMPARE(u16(image, 20), quint16(1));
    QCOMPARE(u16(image, 22), quint16(1));
    QCOMPARE(int(u32(image, 24)), rate);
    // The byte rate equals rate × block align; 22050 × 16 / 8 gives 44100 bytes per second for
    // mono 16-bit.
    QCOMPARE(int(u32(image, 28)), rate * bits / 8);
    QCOMPARE(int(u16(image, 32)), bits / 8);
    QCOMPARE(int(u16(image, 34)), bits);
    QCOMPARE(image.mid(36, 4), QByteArray("data"));
    const qsizetype dataSize = qsizetype(u32(image, 40));
    // RIFF pads an odd-sized chunk with one byte, so an odd data size of 15199 would end the file
    // at 44 + 15199 + 1.
    QCOMPARE(44 + dataSize + (dataSize % 2), image.size());

    const auto clip = WaveClip::parse(image);
    QVERIFY(clip.has_value());
    QCOMPARE(clip->channels, 1);
    // 10 ms of tolerance is about 220 frames at 22050 Hz, or 110 at 11025 Hz.
    QVERIFY2(std::abs(clip->durationSeconds() - seconds) <= 0.010,
             qPrintable(QString::number(clip->durationSeconds())));
}

void TestAssets::padNotesSoundAtTheirPitchWithoutClippingOrClicks_data()
{
    QTest::addColumn<int>("identifier");
    QTest::addColumn<double>("frequency");

    // Equal-tempered pitches of C4 to F4, with A4 at 440 Hz.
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

    // Pitch is measured from 20 to 320 ms. The 1.5% tolerance is about a quarter of a semitone,
    // since a semitone is about 5.9%.
    const double found = strongestFrequency(s, rate, 0.02, 0.32);
    QVERIFY2(std::abs(found - frequency) <= 0.015 * frequency,
             qPrintable(QStringLiteral("strongest frequency %1 Hz").arg(found)));

    const double loudest = peak(s, 0, s.size());
    // The peak must lie between 0.5 and 0.97 of full scale: loud, yet with headroom below the
    // 16-bit limits.
    QVERIFY2(loudest < 0.97 && loudest > 0.5, qPrintable(QString::number(loudest)));
    // No click: the first half millisecond and the last two milliseconds are near silence.
    QVERIFY(peak(s, 0, size_t(0.0005 * rate)) < 0.1 * loudest);
    // At 22050 Hz the opening window is size_t(11.025) = 11 samples, and the closing window is
    // size_t(44.1) = 44 samples.
    QVERIFY(peak(s, s.size() - size_t(0.002 * rate), s.size()) < 0.05 * loudest);
}

void TestAssets::padNotesStartFullSagSlightlyAndDieAwayAfterAThirdOfASecond_data()
{
    // Reuses the four pad rows; the test fetches only identifier and ignores the frequency column.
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

    // Measures three levels: just after onset, around 0.3 s before the release, and over the last
    // 40 ms.
    const double start = rms(s, rate, 0.01, 0.06);
    const double beforeRelease = rms(s, rate, 0.27, 0.32);
    const double lastPart = rms(s, rate, duration - 0.04, duration);
    // Start 0.5 against 0.4 before release gives a sag of 20·log10(1.25) ≈ 1.94 dB, which is
    // inside 0.5 to 6 dB.
    const double sag = decibels(start / beforeRelease);
    QVERIFY2(sag > 0.5 && sag < 6.0, qPrintable(QStringLiteral("sag %1 dB").arg(sag)));
    // More than 20 dB down means the tail's level is under a tenth of the start's.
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
    // Bin k holds the summed power at k × rate / 1024. At 11025 Hz that is about 10.77 Hz per bin,
    // with bins 1 to 511 reaching about 5500 Hz. Bin 0, the DC level, is left out of each sum.
    std::vector<double> spectrum(Frame / 2, 0.0);
    // Frames overlap by half, stepping 512 samples, and a tail shorter than a whole frame is
    // skipped.
    for (size_t first = 0; first + Frame <= s.size(); first += Frame / 2) {
        const std::vector<double> stretch = windowed(s, first, Frame);
        for (size_t bin = 1; bin < Frame / 2; ++bin)
            spectrum[bin] += powerAt(stretch, double(bin) * rate / Frame, rate);
    }
    double total = 0, inBand = 0, largestBin = 0;
    for (size_t bin = 1; bin < Frame / 2; ++bin) {
        const double f = double(bin) * rate / Frame;
        total += spectrum[bin];
        // At 11025 Hz the band 90 to 700 Hz covers bins 9 to 65.
        if (f >= 90.0 && f <= 700.0)
            inBand += spectrum[bin];
        // A pure tone would put most of its power into one or two bins, while noise spreads it.
        // The largest bin is therefore held under 8% of the total.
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

    // Two neighbouring stretches, 0.02 to 0.3 s and 0.3 to 0.58 s, must differ by less than 3 dB.
    const double early = rms(s, rate, 0.02, 0.3);
    const double held = rms(s, rate, 0.3, 0.58);
    QVERIFY2(std::abs(decibels(early / held)) < 3.0,
             qPrintable(QString::number(decibels(early / held))));

    // For a 1.37 s clip, this compares 0 to 0.685 s against 1.26 to 1.36 s. 18 to 32 dB is an
    // amplitude ratio of about 7.9 to 40.
    const double firstHalf = rms(s, rate, 0.0, duration / 2);
    const double end = rms(s, rate, duration - 0.11, duration - 0.01);
    const double drop = decibels(firstHalf / end);
    QVERIFY2(drop >= 18.0 && drop <= 32.0, qPrintable(QStringLiteral("drop %1 dB").arg(drop)));

    // Loud, yet never at the limits of its 8 bits.
    const double loudest = peak(s, 0, s.size());
    // 8-bit samples scale from -1 up to 127/128 ≈ 0.992, so an upper bound of 0.99 stays below the
    // highest code.
    QVERIFY2(loudest > 0.7 && loudest < 0.99, qPrintable(QString::number(loudest)));
}

void TestAssets::fanfareStaysClearOfClipping()
{
    const auto clip = WaveClip::parse(resource(clipPath(15)));
    QVERIFY(clip.has_value());
    const std::vector<double> s = storedSamples(*clip);
    const double loudest = peak(s, 0, s.size());
    QVERIFY2(loudest > 0.5 && loudest < 0.99, qPrintable(QString::number(loudest)));
    // The last 2 ms must stay under 0.05 of full scale. This level is absolute, unlike the pad
    // test's, which is relative to the peak.
    QVERIFY(peak(s, s.size() - size_t(0.002 * clip->sampleRate), s.size()) < 0.05);
}

void TestAssets::picturesAreOpaque24BitPngsOfTheirSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    QTest::newRow("splash") << QStringLiteral(":/pictures/splash.png") << QSize(300, 200);
    QTest::newRow("splash, 2x") << QStringLiteral(":/pictures/splash@2x.png") << QSize(600, 400);
    QTest::newRow("high scores") << QStringLiteral(":/pictures/highscores.png") << QSize(410, 410);
    QTest::newRow("high scores, 2x")
        << QStringLiteral(":/pictures/highscores@2x.png") << QSize(820, 820);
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
    // Absence of alpha is checked both in the header and in the decoded image.
    QVERIFY(!image.hasAlphaChannel());
}

void TestAssets::doubleSizePictureAveragesBackToItsPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("splash") << QStringLiteral(":/pictures/splash");
    QTest::newRow("high scores") << QStringLiteral(":/pictures/highscores");
}

// A HiDPI screen must show the same picture, only sharper: each 2 x 2 block of the double-size
// picture averages to about the pixel it stands for. A shifted, stretched or stale twin fails.
void TestAssets::doubleSizePictureAveragesBackToItsPicture()
{
    QFETCH(QString, name);
    // Both images are converted to 32-bit RGB, so pixel() gives comparable values whatever format
    // each PNG is stored in.
    const QImage single =
        QImage(name + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    const QImage twice =
        QImage(name + QStringLiteral("@2x.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!single.isNull());
    // The size is checked before the loop, because the loop reads the double-size image at 2x + 1,
    // 2y + 1.
    QCOMPARE(twice.size(), single.size() * 2);

    double totalDifference = 0;
    int farOff = 0;
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x < single.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (const QPoint &d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                const QRgb c = twice.pixel(2 * x + d.x(), 2 * y + d.y());
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
            const QRgb c = single.pixel(x, y);
            // The worst channel decides. A block of reds summing 400 against a pixel red of 95
            // differs by 400 / 4 - 95 = 5.
            const double difference =
                std::max({std::abs(r / 4.0 - qRed(c)), std::abs(g / 4.0 - qGreen(c)),
                          std::abs(b / 4.0 - qBlue(c))});
            totalDifference += difference;
            // Edges of lettering fall a little differently at the two sizes; a handful may differ.
            farOff += difference > 48 ? 1 : 0;
        }
    const int pixels = single.width() * single.height();
    const double meanDifference = totalDifference / pixels;
    // The mean must stay under 4 of 255 levels, and fewer than 1 in 200 pixels may be over 48 off.
    // For the 300 × 200 splash, the integer division gives a bound of under 300 pixels.
    QVERIFY2(meanDifference < 4.0,
             qPrintable(QStringLiteral("mean difference %1").arg(meanDifference)));
    QVERIFY2(farOff < pixels / 200, qPrintable(QStringLiteral("%1 pixels far off").arg(farOff)));
}

void TestAssets::iconHolds16And32PixelImagesIn16And256Colours()
{
    // Read from the source tree, not the resources.
    QFile file(iconFile(QStringLiteral("tonnix.ico")));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray ico = file.readAll();
    // The 6-byte directory header and four 16-byte entries must fit before any entry is read.
    QVERIFY(ico.size() > 6 + 4 * 16);
    // Reserved 0, type 1 (icon) and an image count of 4.
    QCOMPARE(u16(ico, 0), quint16(0));
    QCOMPARE(u16(ico, 2), quint16(1));
    QCOMPARE(u16(ico, 4), quint16(4));

    std::set<std::tuple<int, int, int>> found;
    for (int i = 0; i < 4; ++i) {
        const qsizetype entry = 6 + 16 * i;
        // Each entry holds width, height and colour count as single bytes, the bit count at +6,
        // the data size at +8 and the offset at +12.
        const int width = quint8(ico[entry]);
        const int height = quint8(ico[entry + 1]);
        const int colours = quint8(ico[entry + 2]);
        const int bits = u16(ico, entry + 6);
        const qsizetype size = qsizetype(u32(ico, entry + 8));
        const qsizetype offset = qsizetype(u32(ico, entry + 12));
        // Each image must start after the directory and end within the file.
        QVERIFY(offset >= 6 + 4 * 16 && offset + size <= ico.size());
        // A 4-bit image declares 16 colours. An 8-bit one declares 0, because 256 does not fit the
        // byte.
        QCOMPARE(colours, bits == 4 ? 16 : 0);
        // The bitmap's own header agrees with the directory; its height counts the mask too.
        QCOMPARE(u32(ico, offset), 40u);
        QCOMPARE(int(u32(ico, offset + 4)), width);
        QCOMPARE(int(u32(ico, offset + 8)), 2 * height);
        QCOMPARE(int(u16(ico, offset + 14)), bits);
        // Four bytes per palette entry times 2^bits entries: 64 bytes for 4 bits, 1024 for 8.
        const int palette = 4 << bits;
        // Rows are padded to 4 bytes. A 16-pixel 4-bit row takes 8 bytes, and the 1-bit mask row
        // takes 4 bytes at both widths. For 32×32 at 8 bits: 40 + 1024 + (32 + 4) × 32 = 2216.
        const int colourRow = ((width * bits + 31) / 32) * 4;
        const int maskRow = ((width + 31) / 32) * 4;
        QCOMPARE(size, 40 + palette + (colourRow + maskRow) * height);
        // Kept in a set, so a duplicated entry shrinks it and fails the comparison with the four
        // expected kinds.
        found.insert({width, height, bits});
    }
    const std::set<std::tuple<int, int, int>> expected = {
        {16, 16, 4}, {16, 16, 8}, {32, 32, 4}, {32, 32, 8}};
    QCOMPARE(found, expected);
}

// The transparency mask works: a reader sees the corners clear and the disc solid.
void TestAssets::iconImagesAreTransparentOutsideTheDisc()
{
    QImageReader reader(iconFile(QStringLiteral("tonnix.ico")));
    QCOMPARE(reader.imageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        const int n = image.width();
        // Opposite corners must be clear. Two points a quarter in from the corners, nudged one row
        // toward the middle, must be solid: at n = 16 these are (4, 5) and (12, 11).
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(n - 1, n - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(n / 4, n / 4 + 1)), 255);
        QCOMPARE(qAlpha(image.pixel(n * 3 / 4, n * 3 / 4 - 1)), 255);
    }
}

void TestAssets::iconPicturesHaveTheirSizeAndAlpha_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    // The window icon, carried by the program.
    QTest::newRow("window, 16") << QStringLiteral(":/icon/tonnix-16.png") << 16;
    QTest::newRow("window, 32") << QStringLiteral(":/icon/tonnix-32.png") << 32;
    // The desktop theme's sizes.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("theme, %d", size)
            << iconFile(QStringLiteral("tonnix-%1.png").arg(size)) << size;
}

void TestAssets::iconPicturesHaveTheirSizeAndAlpha()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    // A missing file gives a null image, and its size then fails the first comparison.
    const QImage image(path);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // For a 32-pixel icon, the solid point checked is (8, 9).
    QCOMPARE(qAlpha(image.pixel(size / 4, size / 4 + 1)), 255);
}

void TestAssets::windowIconHoldsEveryBitmapOfTheTheme_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d pixels", size) << size;
}

// Docks and window switchers show the window's icon at 48 pixels and more: each size is the
// theme's own bitmap, not a smaller one scaled up.
void TestAssets::windowIconHoldsEveryBitmapOfTheTheme()
{
    QFETCH(int, size);
    // Compared as a pixmap holds them, premultiplied: the rim's half-transparent pixels do not
    // come back to the same values unmultiplied.
    const QIcon icon = tonnix::appIcon();
    // availableSizes lists the sizes added to the icon. The exact pixel comparison below then
    // requires the added image to be this size's theme file.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage shown = icon.pixmap(QSize(size, size), 1.0)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage bitmap = QImage(iconFile(QStringLiteral("tonnix-%1.png").arg(size)))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QImage equality compares every pixel exactly, once both images share one format.
    QCOMPARE(shown, bitmap);
}

void TestAssets::scalableIconDrawsTheBitmapIcons_data()
{
    QTest::addColumn<int>("size");
    // From 32 pixels on the bitmaps show the rim and the cross, as the drawing does.
    for (int size : {32, 48, 64, 128, 256})
        QTest::addRow("%d pixels", size) << size;
}

// Themes take the scalable icon for sizes between and beyond the bitmaps, so it must draw the
// same board: rendered at a bitmap's size it matches that bitmap but for the blending of edges.
void TestAssets::scalableIconDrawsTheBitmapIcons()
{
    QFETCH(int, size);
    QSvgRenderer svg(iconFile(QStringLiteral("tonnix.svg")));
    QVERIFY(svg.isValid());
    // A square drawing fills the size × size image on rendering, with no letterboxing.
    QCOMPARE(svg.viewBoxF().width(), svg.viewBoxF().height());

    QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
    // Cleared first, since a new QImage's pixels are uninitialised and the drawing leaves the
    // corners transparent.
    drawn.fill(Qt::transparent);
    {
        // The painter is scoped so that painting ends before the image's pixels are read.
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    const QImage bitmap = QImage(iconFile(QStringLiteral("tonnix-%1.png").arg(size)))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(bitmap.size(), drawn.size());

    double totalDifference = 0;
    int farOff = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = bitmap.pixel(x, y);
            // The largest of the four premultiplied channel differences, alpha included.
            const int difference =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            totalDifference += difference;
            farOff += difference > 64 ? 1 : 0;
        }
    const double meanDifference = totalDifference / (size * size);
    // The mean must stay under 3 levels, and at most size / 2 pixels may be over 64 off: 16 at 32
    // pixels, 128 at 256.
    QVERIFY2(meanDifference < 3.0,
             qPrintable(QStringLiteral("mean difference %1").arg(meanDifference)));
    QVERIFY2(farOff <= size / 2, qPrintable(QStringLiteral("%1 pixels far off").arg(farOff)));
}

void TestAssets::linkCursorIsABlackAndWhiteImageOfItsSize()
{
    // Converted to ARGB32, so pixel() returns unpremultiplied values that can match the exact
    // colours below.
    const QImage hand =
        QImage(QStringLiteral(":/cursor/link.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(hand.size(), QSize(32, 32));
    int white = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = hand.pixel(x, y);
            // Only fully transparent, opaque black or opaque white pixels are allowed. Any grey or
            // partly transparent pixel fails, reporting its coordinates.
            const bool allowed =
                qAlpha(c) == 0 || c == qRgba(0, 0, 0, 255) || c == qRgba(255, 255, 255, 255);
            QVERIFY2(allowed, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            white += c == qRgba(255, 255, 255, 255) ? 1 : 0;
        }
    // More than 150 of the 1024 pixels must be white.
    QVERIFY(white > 150);
}

void TestAssets::linkCursorHotSpotLiesRightOfTheFingertip()
{
    const QCursor cursor = tonnix::linkCursor();
    // A bitmap cursor built from the image, not one of Qt's standard shapes.
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
    // The hot spot lies 19 pixels right of and 4 pixels below the image's top-left corner.
    QCOMPARE(cursor.hotSpot(), QPoint(19, 4));
}

// QTEST_MAIN supplies main(). The moc include provides the Q_OBJECT code for a class declared in a
// .cpp file.
QTEST_MAIN(TestAssets)
#include "test_assets.moc"
