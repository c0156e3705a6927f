/*
 * Tests that a pad flash lights its pad, plays the pad's clip only when sound is on, dims the pad
 * when ended, and reports how long the pad stays lit. Each test builds a Flash bundle whose fake
 * surface and recording clip playback both append to one shared log. Comparing that single log
 * checks the order of steps across drawing and sound, not just which steps happened.
 */
#include "support/FakeGameParts.h"

#include "core/game/PadFlash.h"
#include "core/sound/SoundOption.h"

#include <QTest>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

// A flash with everything it talks to recorded in one log.
struct Flash {
    // The one log that both fakes write to, so a single list shows light and sound steps in the
    // order they happened.
    EventLog log;
    RecordingClipPlayback clips = loggedClips(log);
    FakeSurface surface{log};
    SoundOption sound;
    // Declared last because members are built in declaration order: the surface, clips and sound
    // option must already exist when the flash takes them.
    PadFlash flash{surface, clips, sound};

    // The setting is written after the flash is built, yet each row's steps follow it, so the
    // flash must read the option when a flash begins.
    explicit Flash(Sound setting) { sound.setting = setting; }
};

} // namespace

class PadFlashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFlashRunsItsStepsInOrder_data();
    void aFlashRunsItsStepsInOrder();
    void endingTwiceOrBeforeAnyFlashDoesNothing();
    void aNewFlashEndsTheOneBefore();
};

void PadFlashTest::aFlashRunsItsStepsInOrder_data()
{
    QTest::addColumn<Sound>("soundSetting");
    QTest::addColumn<int>("pad");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("litMs");
    // The light before the note: the player sees the pad the moment it sounds.
    QTest::newRow("sound on, pad 2")
        << Sound::On << 2 << QStringList{"lit 2", "clip TopLeftPad sync", "dim 2"} << 500;
    QTest::newRow("sound on, pad 4")
        << Sound::On << 4 << QStringList{"lit 4", "clip BottomRightPad sync", "dim 4"} << 500;
    QTest::newRow("sound off: half a second instead of the clip")
        << Sound::Off << 1 << QStringList{"lit 1", "dim 1"} << 500;
    QTest::newRow("sound off, pad 3") << Sound::Off << 3 << QStringList{"lit 3", "dim 3"} << 500;
}

void PadFlashTest::aFlashRunsItsStepsInOrder()
{
    QFETCH(Sound, soundSetting);
    QFETCH(int, pad);
    QFETCH(QStringList, steps);
    QFETCH(int, litMs);

    Flash f(soundSetting);
    PadFlash &flash = f.flash;
    const EventLog &log = f.log;

    // begin returns how long the pad stays lit: 500 ms in every row, whether the clip plays or
    // not.
    QCOMPARE(flash.begin(Pad(pad)), milliseconds(litMs));
    QVERIFY(flash.lit());
    flash.end();
    QVERIFY(!flash.lit());
    QCOMPARE(log.events, steps);
}

void PadFlashTest::endingTwiceOrBeforeAnyFlashDoesNothing()
{
    Flash f(Sound::Off);
    PadFlash &flash = f.flash;
    const EventLog &log = f.log;

    // An end with no flash begun logs nothing, and a second end after one flash adds no second
    // dim.
    flash.end();
    QVERIFY(log.events.isEmpty());
    flash.begin(Pad(3));
    flash.end();
    flash.end();
    QCOMPARE(log.events, QStringList({"lit 3", "dim 3"}));
}

void PadFlashTest::aNewFlashEndsTheOneBefore()
{
    Flash f(Sound::Off);
    PadFlash &flash = f.flash;
    const EventLog &log = f.log;

    // Beginning pad 2 while pad 1 is still lit dims pad 1 first, so its dim comes before the new
    // light.
    flash.begin(Pad(1));
    flash.begin(Pad(2));
    QCOMPARE(log.events, QStringList({"lit 1", "dim 1", "lit 2"}));
}

QTEST_APPLESS_MAIN(PadFlashTest)
#include "test_pad_flash.moc"
