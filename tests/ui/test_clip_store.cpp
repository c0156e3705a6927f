/*
 * Tests ClipStore, which turns a WAVE image for each Clip into a StoredClip holding the parsed
 * wave header, the samples converted to the stream format and a length in seconds. The program's
 * own resources are loaded through fromResources, while built images of varied rates and sample
 * widths are given through setImage. Damaged images must come out unplayable yet still carry a
 * length: the one their header claims when the header can be read, otherwise
 * ClipStore::FallbackSeconds.
 */
#include "core/sound/Clips.h"
#include "support/TestWaves.h"
#include "ui/sound/ClipStore.h"

#include <QFile>
#include <QTest>

using namespace tonnix;

class ClipStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyClipTheProgramCarriesIsPlayableAtItsStoredLength_data();
    void everyClipTheProgramCarriesIsPlayableAtItsStoredLength();
    void clipsOfAnyStoredFormatAreConvertedOnceToTheStreamFormat_data();
    void clipsOfAnyStoredFormatAreConvertedOnceToTheStreamFormat();
    void aDamagedClipIsUnplayableButKeepsTheLengthItsHeaderClaims_data();
    void aDamagedClipIsUnplayableButKeepsTheLengthItsHeaderClaims();
    void aStoreWithoutImagesHasEveryClipUnplayableAtTheFallbackLength();
};

void ClipStoreTest::everyClipTheProgramCarriesIsPlayableAtItsStoredLength_data()
{
    QTest::addColumn<Clip>("identifier");
    QTest::addColumn<double>("seconds");
    QTest::newRow("pad 1, C4") << Clip::TopRightPad << 0.57;
    QTest::newRow("pad 2, D4") << Clip::TopLeftPad << 0.51;
    QTest::newRow("pad 3, E4") << Clip::BottomLeftPad << 0.52;
    QTest::newRow("pad 4, F4") << Clip::BottomRightPad << 0.50;
    QTest::newRow("failure") << Clip::Fail << 1.37;
    QTest::newRow("high score") << Clip::HighScore << 2.02;
}

void ClipStoreTest::everyClipTheProgramCarriesIsPlayableAtItsStoredLength()
{
    QFETCH(Clip, identifier);
    QFETCH(double, seconds);
    const ClipStore store = ClipStore::fromResources();
    const StoredClip &clip = store.clip(identifier);
    QVERIFY2(clip.playable(), qPrintable(ClipStore::resourcePath(identifier)));
    // The stored length must lie within 0.01 s of the table, so the row 0.57 accepts anything from
    // 0.56 to 0.58.
    QVERIFY(qAbs(clip.durationSeconds - seconds) < 0.01);
    // The converted sample count over StreamSampleRate must match the stored length within a
    // millisecond, so conversion neither drops nor pads samples beyond that.
    const double streamSeconds = double(clip.samples.size()) / StreamSampleRate;
    QVERIFY(qAbs(streamSeconds - clip.durationSeconds) < 0.001);
}

void ClipStoreTest::clipsOfAnyStoredFormatAreConvertedOnceToTheStreamFormat_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::newRow("16-bit, 22050 Hz (the pads)") << 22050 << 16;
    QTest::newRow("8-bit, 11025 Hz (the failure)") << 11025 << 8;
    QTest::newRow("8-bit, 22050 Hz (the fanfare)") << 22050 << 8;
}

void ClipStoreTest::clipsOfAnyStoredFormatAreConvertedOnceToTheStreamFormat()
{
    QFETCH(int, rate);
    QFETCH(int, bits);
    ClipStore store;
    store.setImage(Clip::Fail, testwaves::tone(441.0, 0.4, rate, bits));
    const StoredClip &clip = store.clip(Clip::Fail);
    QVERIFY(clip.playable());
    // The wave header keeps the image's own rate and width; only the samples are in the stream
    // format.
    QCOMPARE(clip.wave->sampleRate, rate);
    QCOMPARE(clip.wave->bitsPerSample, bits);
    QCOMPARE(clip.durationSeconds, 0.4);
    // The count is 0.4 s at the stream rate, with the fraction cut off by the size_t cast.
    QCOMPARE(clip.samples.size(), size_t(0.4 * StreamSampleRate));
    // The level survives the conversion: an 8-bit half-scale tone peaks near half of 16-bit.
    const auto peak = *std::max_element(clip.samples.begin(), clip.samples.end());
    // Half of 16-bit full scale is about 16384, and the window from 15000 to 17500 brackets it.
    QVERIFY2(peak > 15000 && peak < 17500, qPrintable(QString::number(peak)));
}

void ClipStoreTest::aDamagedClipIsUnplayableButKeepsTheLengthItsHeaderClaims_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<double>("seconds");
    const QByteArray whole = testwaves::tone(300.0, 0.8);
    QByteArray compressed = whole;
    // In the canonical 44-byte WAVE header, byte 20 is the low byte of the audio format tag; the
    // header stays readable, so the length claimed is still 0.8.
    compressed[20] = 2; // ADPCM: a format no clip of ours is stored in
    // A readable header with an empty sample list: it claims no length, so row 233 expects the
    // fallback.
    QByteArray silent = testwaves::image(22050, 16, {});

    QTest::newRow("missing resource") << QByteArray() << ClipStore::FallbackSeconds;
    QTest::newRow("not a WAVE image")
        << QByteArray("just some bytes, not a RIFF file at all") << ClipStore::FallbackSeconds;
    // Thirty bytes end before the 44-byte header does, so no length can be read from it.
    QTest::newRow("cut short in the header") << whole.first(30) << ClipStore::FallbackSeconds;
    // The header survives whole but only 1000 sample bytes follow, fewer than it claims, so the
    // clip is unplayable at its 0.8 s.
    QTest::newRow("cut short in the samples") << whole.first(44 + 1000) << 0.8;
    QTest::newRow("not PCM") << compressed << 0.8;
    QTest::newRow("no samples at all") << silent << ClipStore::FallbackSeconds;
}

void ClipStoreTest::aDamagedClipIsUnplayableButKeepsTheLengthItsHeaderClaims()
{
    QFETCH(QByteArray, image);
    QFETCH(double, seconds);
    ClipStore store;
    store.setImage(Clip::HighScore, image);
    const StoredClip &clip = store.clip(Clip::HighScore);
    QVERIFY(!clip.playable());
    QVERIFY(qAbs(clip.durationSeconds - seconds) < 1e-6);
}

void ClipStoreTest::aStoreWithoutImagesHasEveryClipUnplayableAtTheFallbackLength()
{
    ClipStore store;
    store.setImage(Clip::Fail, testwaves::tone(300.0, 0.8));
    // Only the clip given an image plays; every other clip in AllClips falls back to the fallback
    // length.
    for (const Clip clip : AllClips) {
        QCOMPARE(store.clip(clip).playable(), clip == Clip::Fail);
        if (clip != Clip::Fail)
            QCOMPARE(store.clip(clip).durationSeconds, ClipStore::FallbackSeconds);
    }
}

QTEST_GUILESS_MAIN(ClipStoreTest)
#include "test_clip_store.moc"
