/*
 * Tests WaveClip's reading of RIFF/WAVE images, its length estimate for images it refuses, and its
 * conversion to 16-bit mono stream samples. The helpers build little-endian images chunk by chunk.
 * plainImage fixes the layout, so rows can patch header fields at known offsets: 20 format tag, 24
 * rate, 28 byte rate, 32 block align, 40 data size. Each _data slot supplies rows that the slot of
 * the same name fetches and checks against parse, claimedSeconds or toStreamSamples. Other tests
 * truncate or randomly damage a good image and check that it is refused or that what is accepted
 * is consistent.
 */
#include "core/sound/WaveClip.h"

#include <QTest>

#include <functional>
#include <random>

using tonnix::WaveClip;

namespace {

// Writes the low byte first, then the high byte, each masked, so negative values give their
// two's-complement bytes; 1000 = 0x03E8 gives E8 03.
void putU16(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Little-endian in four bytes, built as two 16-bit halves with the low half first; 22050 = 0x5622
// gives 22 56 00 00.
void putU32(QByteArray &out, quint32 value)
{
    putU16(out, int(value & 0xffff));
    putU16(out, int(value >> 16));
}

// Overwrites four bytes in place, so the image keeps its size and only the field at `at` changes.
void setU32(QByteArray &image, qsizetype at, quint32 value)
{
    QByteArray bytes;
    putU32(bytes, value);
    image.replace(at, 4, bytes);
}

void setU16(QByteArray &image, qsizetype at, int value)
{
    QByteArray bytes;
    putU16(bytes, value);
    image.replace(at, 2, bytes);
}

struct Format {
    int channels = 1;
    int rate = 22050;
    int bits = 16;
};

// The size field counts the body without its pad byte; an odd body gets one zero byte so the next
// chunk starts on an even offset, e.g. "INFOabc" gives size 7 and 16 bytes in all.
QByteArray chunk(const char *tag, const QByteArray &body)
{
    QByteArray out(tag, 4);
    putU32(out, quint32(body.size()));
    out.append(body);
    if (body.size() % 2 != 0)
        out.append('\0');
    return out;
}

// Format tag 1 with byte rate and block align derived from the fields; {1, 22050, 16} gives 44100
// and 2. extraBytes counts the cbSize field itself, so 2 gives an 18-byte body with cbSize 0.
QByteArray formatChunk(const Format &f, int extraBytes = 0)
{
    QByteArray body;
    putU16(body, 1);
    putU16(body, f.channels);
    putU32(body, quint32(f.rate));
    putU32(body, quint32(f.rate * f.channels * f.bits / 8));
    putU16(body, f.channels * f.bits / 8);
    putU16(body, f.bits);
    if (extraBytes > 0) {
        putU16(body, extraBytes - 2);
        body.append(QByteArray(extraBytes - 2, '\0'));
    }
    return chunk("fmt ", body);
}

// The RIFF size counts "WAVE" and the chunks, not the 8 bytes of the RIFF tag and size.
QByteArray riff(const QByteArray &chunks)
{
    QByteArray out("RIFF");
    putU32(out, quint32(4 + chunks.size()));
    out.append("WAVE");
    out.append(chunks);
    return out;
}

QByteArray samples16(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        putU16(out, v & 0xffff);
    return out;
}

// A plain image: RIFF header at 0, `fmt ` at 12 (body at 20), `data` at 36 (body at 44).
QByteArray plainImage(const Format &f, const QByteArray &data)
{
    return riff(formatChunk(f) + chunk("data", data));
}

// Eight bytes: four mono 16-bit frames, or two stereo frames.
const QByteArray FourSamples = samples16({0, 1000, -1000, 32767});

} // namespace

class TestWaveClip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goodImagesAreReadWithTheirFormatAndSamples_data();
    void goodImagesAreReadWithTheirFormatAndSamples();
    void damagedImagesAreRefused_data();
    void damagedImagesAreRefused();
    void everyTruncationOfAGoodImageIsRefused();
    void aRefusedImageStillTellsTheLengthItsHeaderClaims_data();
    void aRefusedImageStillTellsTheLengthItsHeaderClaims();
    void randomBytesAreRefusedWithoutReadingOutOfBounds();
    void streamSamplesConvertToSigned16BitMonoAt22050_data();
    void streamSamplesConvertToSigned16BitMonoAt22050();
    void resamplingKeepsTheClipLength_data();
    void resamplingKeepsTheClipLength();
};

// Each row's frames is the data length divided by channels * bits / 8, e.g. 8 bytes of 16-bit
// stereo give 2.
void TestWaveClip::goodImagesAreReadWithTheirFormatAndSamples_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("frames");

    // Five bytes, so the data chunk is padded and the pad byte must not appear in the clip's data.
    const QByteArray bytes8("\x80\x00\xff\x40\x10", 5);
    QTest::newRow("16-bit mono 22050")
        << plainImage({1, 22050, 16}, FourSamples) << 1 << 22050 << 16 << FourSamples << 4;
    QTest::newRow("8-bit mono 11025, odd data length padded")
        << plainImage({1, 11025, 8}, bytes8) << 1 << 11025 << 8 << bytes8 << 5;
    QTest::newRow("16-bit stereo")
        << plainImage({2, 44100, 16}, FourSamples) << 2 << 44100 << 16 << FourSamples << 2;
    QTest::newRow("fmt chunk with a cbSize tail")
        << riff(formatChunk({1, 22050, 16}, 2) + chunk("data", FourSamples)) << 1 << 22050 << 16
        << FourSamples << 4;
    // The 7-byte LIST body carries a pad byte that must be skipped to find the data chunk.
    QTest::newRow("odd-sized chunk between fmt and data")
        << riff(formatChunk({1, 22050, 16}) + chunk("LIST", "INFOabc") + chunk("data", FourSamples))
        << 1 << 22050 << 16 << FourSamples << 4;
    // Rates 4000 and 192000 are accepted, while 3999 and 192001 are refused in the damaged rows.
    QTest::newRow("the lowest sample rate, 4000")
        << plainImage({1, 4000, 8}, bytes8) << 1 << 4000 << 8 << bytes8 << 5;
    QTest::newRow("the highest sample rate, 192000")
        << plainImage({2, 192000, 16}, FourSamples) << 2 << 192000 << 16 << FourSamples << 2;
    QTest::newRow("empty data chunk")
        << plainImage({1, 22050, 16}, {}) << 1 << 22050 << 16 << QByteArray() << 0;
    QByteArray trailing = plainImage({1, 22050, 16}, FourSamples);
    trailing.append("junk after the RIFF form");
    QTest::newRow("bytes after the RIFF form are ignored")
        << trailing << 1 << 22050 << 16 << FourSamples << 4;
}

void TestWaveClip::goodImagesAreReadWithTheirFormatAndSamples()
{
    QFETCH(QByteArray, image);
    const auto clip = WaveClip::parse(image);
    QVERIFY(clip.has_value());
    QTEST(clip->channels, "channels");
    QTEST(clip->sampleRate, "rate");
    QTEST(clip->bitsPerSample, "bits");
    QTEST(clip->data, "data");
    QTEST(clip->frameCount(), "frames");
    QFETCH(int, frames);
    QFETCH(int, rate);
    // Exact comparison, e.g. 4 frames at 22050 give 4.0 / 22050.
    QCOMPARE(clip->durationSeconds(), double(frames) / rate);
}

void TestWaveClip::damagedImagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("image");

    const QByteArray good = plainImage({1, 22050, 16}, FourSamples);
    // Each row gets its own copy of good, so no change leaks into the next row.
    const auto patched = [&](const std::function<void(QByteArray &)> &change) {
        QByteArray image = good;
        change(image);
        return image;
    };

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only the RIFF tag") << QByteArray("RIFF");
    QTest::newRow("not RIFF") << patched([](QByteArray &i) { i.replace(0, 4, "RIFX"); });
    QTest::newRow("not a WAVE form") << patched([](QByteArray &i) { i.replace(8, 4, "AVI "); });
    // The good image is 52 bytes with RIFF size 44; writing 52 claims 8 bytes beyond the end.
    QTest::newRow("RIFF size beyond the image")
        << patched([](QByteArray &i) { setU32(i, 4, quint32(i.size())); });
    // 52 - 10 = 42 ends the form two bytes before the end of the data body.
    QTest::newRow("RIFF size ends inside the data chunk")
        << patched([](QByteArray &i) { setU32(i, 4, quint32(i.size() - 8 - 2)); });
    QTest::newRow("data size beyond the image")
        << patched([](QByteArray &i) { setU32(i, 40, quint32(FourSamples.size() + 2)); });
    // Sizes near the 32-bit maximum, where offset plus size no longer fits in 32 bits.
    QTest::newRow("data size near 4 GiB")
        << patched([](QByteArray &i) { setU32(i, 40, 0xfffffffeu); });
    QTest::newRow("fmt size near 4 GiB")
        << patched([](QByteArray &i) { setU32(i, 16, 0xffffffffu); });
    // mid(8, 14) keeps only the first 14 bytes of a default fmt body, dropping its 8-byte chunk
    // header.
    QTest::newRow("fmt chunk shorter than 16 bytes")
        << riff(chunk("fmt ", formatChunk({}).mid(8, 14)) + chunk("data", FourSamples));
    QTest::newRow("two fmt chunks")
        << riff(formatChunk({}) + formatChunk({}) + chunk("data", FourSamples));
    QTest::newRow("no fmt chunk") << riff(chunk("data", FourSamples));
    QTest::newRow("data before fmt") << riff(chunk("data", FourSamples) + formatChunk({}));
    QTest::newRow("no data chunk") << riff(formatChunk({}));
    // Tags 3, 0xfffe and 2 are all refused here; every accepted row uses tag 1.
    QTest::newRow("floating-point samples") << patched([](QByteArray &i) { setU16(i, 20, 3); });
    QTest::newRow("extensible format tag") << patched([](QByteArray &i) { setU16(i, 20, 0xfffe); });
    QTest::newRow("compressed format") << patched([](QByteArray &i) { setU16(i, 20, 2); });
    QTest::newRow("no channels") << plainImage({0, 22050, 16}, FourSamples);
    // The data is sized to whole frames where the format allows, so the refusal comes from the
    // format field itself.
    QTest::newRow("six channels") << plainImage({6, 22050, 16}, QByteArray(24, '\0'));
    QTest::newRow("24-bit samples") << plainImage({1, 22050, 24}, QByteArray(6, '\0'));
    QTest::newRow("4-bit samples") << plainImage({1, 22050, 4}, QByteArray(4, '\0'));
    QTest::newRow("sample rate 0") << plainImage({1, 0, 16}, FourSamples);
    // A forged low rate would make the resampler blow a short clip up a thousandfold.
    QTest::newRow("sample rate 1") << plainImage({1, 1, 16}, FourSamples);
    QTest::newRow("sample rate 3999") << plainImage({1, 3999, 16}, FourSamples);
    QTest::newRow("sample rate 192001") << plainImage({1, 192001, 16}, FourSamples);
    // Only the rate field changes, so the byte rate and block align still describe 22050.
    QTest::newRow("sample rate 4 GHz")
        << patched([](QByteArray &i) { setU32(i, 24, 0xffffffffu); });
    // Block align 4 against the 2 that one 16-bit channel needs; byte rate 1 against 44100.
    QTest::newRow("block align disagrees") << patched([](QByteArray &i) { setU16(i, 32, 4); });
    QTest::newRow("byte rate disagrees") << patched([](QByteArray &i) { setU32(i, 28, 1); });
    // Five bytes against 2-byte blocks and six against 4-byte stereo frames: the data does not
    // divide into whole frames.
    QTest::newRow("half a 16-bit sample") << plainImage({1, 22050, 16}, QByteArray(5, '\0'));
    QTest::newRow("half a stereo frame") << plainImage({2, 22050, 16}, QByteArray(6, '\0'));
}

void TestWaveClip::damagedImagesAreRefused()
{
    QFETCH(QByteArray, image);
    QVERIFY(!WaveClip::parse(image).has_value());
}

void TestWaveClip::everyTruncationOfAGoodImageIsRefused()
{
    const QByteArray image = plainImage({1, 22050, 16}, FourSamples);
    // The whole image must parse, so the loop below tests only the effect of truncation.
    QVERIFY(WaveClip::parse(image).has_value());
    for (qsizetype length = 0; length < image.size(); ++length) {
        // A copy of exactly this length, so that a read past its end is caught by the sanitizers.
        const QByteArray cut = image.left(length);
        QVERIFY2(!WaveClip::parse(cut).has_value(), qPrintable(QString::number(length)));
    }
}

void TestWaveClip::aRefusedImageStillTellsTheLengthItsHeaderClaims_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<double>("seconds"); // negative: no length can be told

    // 0.8 s at 1000 samples a second.
    const QByteArray whole = plainImage({1, 1000, 16}, QByteArray(1600, '\0'));
    // Same copy-and-change helper as in the damaged rows, applied to the 0.8 s image.
    const auto patched = [&](const std::function<void(QByteArray &)> &change) {
        QByteArray image = whole;
        change(image);
        return image;
    };
    // Only 100 of the 1600 sample bytes remain, yet the header still claims 1600 / 2000 bytes a
    // second = 0.8 s.
    QTest::newRow("cut short in the samples") << whole.first(44 + 100) << 0.8;
    // The tag changes but the byte rate and data size do not, so the claim is still 0.8.
    QTest::newRow("compressed") << patched([](QByteArray &i) { setU16(i, 20, 2); }) << 0.8;
    // Thirty bytes end inside the byte-rate field at 28..31.
    QTest::newRow("cut short in the header") << whole.first(30) << -1.0;
    QTest::newRow("not RIFF") << patched([](QByteArray &i) { i.replace(0, 4, "RIFX"); }) << -1.0;
    // Zero bytes a second leave no length to divide out.
    QTest::newRow("no byte rate") << patched([](QByteArray &i) { setU32(i, 28, 0); }) << -1.0;
    // 122000 bytes at 2000 a second claim 61 s.
    QTest::newRow("more than a minute")
        << patched([](QByteArray &i) { setU32(i, 40, 2000 * 61); }) << -1.0;
    // The rows expect no length when a chunk other than data follows fmt.
    QTest::newRow("another chunk before the samples")
        << riff(formatChunk({1, 1000, 16}) + chunk("LIST", QByteArray(4, 'x'))
                + chunk("data", QByteArray(1600, '\0')))
        << -1.0;
}

void TestWaveClip::aRefusedImageStillTellsTheLengthItsHeaderClaims()
{
    QFETCH(QByteArray, image);
    QFETCH(double, seconds);
    const std::optional<double> claimed = WaveClip::claimedSeconds(image);
    // A negative expected value marks the rows where claimedSeconds must return nothing.
    if (seconds < 0) {
        QVERIFY(!claimed.has_value());
    } else {
        QVERIFY(claimed.has_value());
        QCOMPARE(*claimed, seconds);
    }
}

void TestWaveClip::randomBytesAreRefusedWithoutReadingOutOfBounds()
{
    // A fixed seed, so every run damages the same bytes.
    std::mt19937 random(20240607u);
    int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        QByteArray image = plainImage({1, 22050, 16}, FourSamples);
        // Damage a few bytes at random places; some of these images stay valid by chance.
        const int hits = 1 + int(random() % 4);
        for (int i = 0; i < hits; ++i)
            image[qsizetype(random() % quint32(image.size()))] = char(random() & 0xff);
        if (const auto clip = WaveClip::parse(image)) {
            ++accepted;
            // An accepted clip holds no more than the bytes after the 44-byte header and exactly a
            // whole number of frames.
            QVERIFY(clip->data.size() <= image.size() - 44);
            QCOMPARE(qsizetype(clip->frameCount()) * clip->channels * clip->bitsPerSample / 8,
                     clip->data.size());
        }
        // Zero to 199 bytes of pure noise, which must be refused every time.
        QByteArray noise(qsizetype(random() % 200), '\0');
        for (char &c : noise)
            c = char(random() & 0xff);
        QVERIFY(!WaveClip::parse(noise).has_value());
    }
    // At least one round must be refused, so the damage really reaches the parser.
    QVERIFY2(accepted < 2000, "the damage should make most images unreadable");
}

void TestWaveClip::streamSamplesConvertToSigned16BitMonoAt22050_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("16-bit mono at 22050 is kept as stored")
        << plainImage({1, 22050, 16}, FourSamples) << QList<int>{0, 1000, -1000, 32767};
    // Each 8-bit byte b maps to (b - 128) * 256: 0x00 gives -32768, 0x80 gives 0, 0xff gives
    // 32512, 0x81 gives 256.
    QTest::newRow("8-bit samples are unsigned around 128")
        << plainImage({1, 22050, 8}, QByteArray("\x00\x80\xff\x81", 4))
        << QList<int>{-32768, 0, 32512, 256};
    // Each stereo frame is averaged: (1000 + 3000) / 2 = 2000 and (-2000 + 2000) / 2 = 0.
    QTest::newRow("stereo frames are averaged")
        << plainImage({2, 22050, 16}, samples16({1000, 3000, -2000, 2000})) << QList<int>{2000, 0};
    // Each sample is followed by the midpoint to the next one, and the last sample is repeated: 0,
    // 500, 1000, 0, -1000, -1000.
    QTest::newRow("11025 is doubled with linear steps in between")
        << plainImage({1, 11025, 16}, samples16({0, 1000, -1000}))
        << QList<int>{0, 500, 1000, 0, -1000, -1000};
    // Halving the rate keeps samples 0, 2 and 4.
    QTest::newRow("44100 keeps every other sample")
        << plainImage({1, 44100, 16}, samples16({10, 20, 30, 40, 50, 60}))
        << QList<int>{10, 30, 50};
}

void TestWaveClip::streamSamplesConvertToSigned16BitMonoAt22050()
{
    QFETCH(QByteArray, image);
    QFETCH(QList<int>, expected);
    const auto clip = WaveClip::parse(image);
    QVERIFY(clip.has_value());
    const std::vector<qint16> samples = clip->toStreamSamples();
    QCOMPARE(QList<int>(samples.begin(), samples.end()), expected);
}

void TestWaveClip::resamplingKeepsTheClipLength_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");

    // At StreamSampleRate 22050 these give 30208, 11025 and 11025 output samples.
    QTest::newRow("the failure clip's format") << 11025 << 15104;
    QTest::newRow("8000 Hz") << 8000 << 4000;
    QTest::newRow("48000 Hz") << 48000 << 24000;
}

void TestWaveClip::resamplingKeepsTheClipLength()
{
    QFETCH(int, rate);
    QFETCH(int, frames);
    // Unsigned 8-bit 0x80 is silence; only the count of output samples matters here.
    const auto clip = WaveClip::parse(plainImage({1, rate, 8}, QByteArray(frames, '\x80')));
    QVERIFY(clip.has_value());
    const double expected = double(frames) * tonnix::StreamSampleRate / rate;
    // The output may differ from frames * 22050 / rate by at most one sample.
    QVERIFY(std::abs(double(clip->toStreamSamples().size()) - expected) <= 1.0);
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestWaveClip)
#include "test_wave_clip.moc"
