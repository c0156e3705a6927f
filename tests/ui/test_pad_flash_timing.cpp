// The pad flash with the program's own clock and clip player. Runs without a sound server, so a
// clip's length comes from the clip, not from the output.

#include "core/game/PadFlash.h"
#include "core/sound/SoundOption.h"
#include "support/TestWaves.h"
#include "ui/platform/PreciseClock.h"
#include "ui/sound/ClipPlayer.h"

#include <QElapsedTimer>
#include <QTest>

using namespace tonnix;

namespace {

// Stamps, in seconds since `clock` was started, the moment the pad is drawn lit and the moment it
// is drawn normal again. Both start at -1 so that a draw that never came still shows in the
// result. The tests start `clock` just before the flash, so both stamps share that origin.
class TimedSurface : public PadSurface {
public:
    QElapsedTimer clock;
    double litAt = -1;
    double dimAt = -1;

    void drawPadLit(Pad) override { litAt = seconds(); }
    void drawPadNormal(Pad) override { dimAt = seconds(); }
    // Valid only after both draws. For example, lit at 0.010 s and dimmed at 1.612 s gives 1.602
    // s.
    double litSeconds() const { return dimAt - litAt; }

private:
    double seconds() const { return double(clock.nsecsElapsed()) / 1e9; }
};

// One flash as the round runs it: lit, then dim when the clock wakes at the end of its length.
void flashOnTheClock(PadFlash &flash, Pad pad)
{
    PreciseClock clock;
    // The wake ends the flash, and ending it draws the pad normal, which stamps `dimAt`. The
    // lambda holds `flash` by reference, so the flash must outlive the wait below.
    clock.setWakeHandler([&] { flash.end(); });
    const Instant started = clock.now();
    // `begin` lights the pad and returns how long it stays lit. Added to now, that gives the
    // moment to wake.
    clock.wakeAt(started + flash.begin(pad));
    // QTRY runs the event loop, which lets the wake fire. A flash still lit after 5 s fails the
    // test.
    QTRY_VERIFY_WITH_TIMEOUT(!flash.lit(), 5000);
}

// Longer than a silent flash by far, so that the two cannot be mistaken within wide bounds.
constexpr double LongClipSeconds = 1.6;

} // namespace

class PadFlashTimingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPadStaysLitForItsClipWithSoundOnAndHalfASecondWithSoundOff_data();
    void aPadStaysLitForItsClipWithSoundOnAndHalfASecondWithSoundOff();
    void aPadStaysLitForTheProgramsOwnClipWithSoundOn_data();
    void aPadStaysLitForTheProgramsOwnClipWithSoundOn();
};

void PadFlashTimingTest::aPadStaysLitForItsClipWithSoundOnAndHalfASecondWithSoundOff_data()
{
    QTest::addColumn<Sound>("soundSetting");
    QTest::addColumn<double>("atLeast");
    QTest::addColumn<double>("below");
    QTest::addColumn<std::optional<Clip>>("clipStarted");
    // The sound-on row must last at least the tone minus 5 ms and less than a second over it:
    // 1.595 s to 2.6 s. The sound-off row must last 0.45 s to 1.5 s, and no clip may play.
    QTest::newRow("sound on: the clip's length")
        << Sound::On << LongClipSeconds - 0.005 << LongClipSeconds + 1.0
        << std::optional<Clip>(padClip(Pad(3)));
    QTest::newRow("sound off: half a second") << Sound::Off << 0.45 << 1.5 << std::optional<Clip>();
}

void PadFlashTimingTest::aPadStaysLitForItsClipWithSoundOnAndHalfASecondWithSoundOff()
{
    QFETCH(Sound, soundSetting);
    QFETCH(double, atLeast);
    QFETCH(double, below);
    QFETCH(std::optional<Clip>, clipStarted);

    ClipStore store;
    // Replaces this pad's clip with a tone of `LongClipSeconds`, so a sound-on flash lasts 1.6 s
    // whatever clip ships. The sound-on row expects the player to report this clip.
    store.setImage(padClip(Pad(3)), testwaves::tone(329.63, LongClipSeconds));
    ClipPlayer player(std::move(store));
    TimedSurface surface;
    const SoundOption sound{soundSetting};
    PadFlash flash(surface, player, sound);

    surface.clock.start();
    flashOnTheClock(flash, Pad::BottomLeft);
    QVERIFY2(surface.litSeconds() >= atLeast && surface.litSeconds() < below,
             qPrintable(QString::number(surface.litSeconds())));
    // With sound off, the empty optional says the flash started no clip.
    QCOMPARE(player.currentClip(), clipStarted);
}

void PadFlashTimingTest::aPadStaysLitForTheProgramsOwnClipWithSoundOn_data()
{
    QTest::addColumn<Pad>("pad");
    // One row for each pad in `AllPads`, named by its number.
    for (const Pad pad : AllPads)
        QTest::addRow("pad %d", int(pad)) << pad;
}

void PadFlashTimingTest::aPadStaysLitForTheProgramsOwnClipWithSoundOn()
{
    QFETCH(Pad, pad);
    ClipPlayer player;
    // Here the length comes from the player's own clip store, not from a tone set by the test. The
    // bounds below follow whatever clip that pad has.
    const double clipSeconds = player.clips().clip(padClip(Pad(pad))).durationSeconds;
    TimedSurface surface;
    const SoundOption sound{Sound::On};
    PadFlash flash(surface, player, sound);

    surface.clock.start();
    flashOnTheClock(flash, pad);
    QVERIFY2(surface.litSeconds() >= clipSeconds - 0.005
                 && surface.litSeconds() < clipSeconds + 1.0,
             qPrintable(QString("%1 for a clip of %2").arg(surface.litSeconds()).arg(clipSeconds)));
}

QTEST_MAIN(PadFlashTimingTest)
#include "test_pad_flash_timing.moc"
