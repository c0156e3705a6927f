#include "support/FakeGameParts.h"

#include "core/game/PadFlash.h"
#include "core/sound/SoundOption.h"

#include <QTest>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

// A flash with everything it talks to recorded in one log.
struct Flash {
    EventLog log;
    RecordingClipPlayback clips = loggedClips(log);
    FakeSurface surface{log};
    FakeLocker locker{log};
    SoundOption sound;
    PadFlash flash{surface, locker, clips, sound};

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
    QTest::addColumn<bool>("lock");
    QTest::addColumn<int>("pad");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("litMs");
    QTest::newRow("sound on, locked")
        << Sound::On << true << 2
        << QStringList{"lit 2", "lock", "clip TopLeftPad sync", "dim 2", "unlock"} << 500;
    QTest::newRow("sound on, not locked")
        << Sound::On << false << 4 << QStringList{"lit 4", "clip BottomRightPad sync", "dim 4"}
        << 500;
    QTest::newRow("sound off: half a second instead of the clip")
        << Sound::Off << true << 1 << QStringList{"lit 1", "lock", "dim 1", "unlock"} << 500;
    QTest::newRow("sound off, not locked")
        << Sound::Off << false << 3 << QStringList{"lit 3", "dim 3"} << 500;
}

void PadFlashTest::aFlashRunsItsStepsInOrder()
{
    QFETCH(Sound, soundSetting);
    QFETCH(bool, lock);
    QFETCH(int, pad);
    QFETCH(QStringList, steps);
    QFETCH(int, litMs);

    Flash f(soundSetting);
    PadFlash &flash = f.flash;
    const EventLog &log = f.log;
    const FakeLocker &locker = f.locker;

    QCOMPARE(flash.begin(Pad(pad), lock), milliseconds(litMs));
    QVERIFY(flash.lit());
    QCOMPARE(locker.depth, lock ? 1 : 0);
    flash.end();
    QVERIFY(!flash.lit());
    QCOMPARE(log.events, steps);
    QCOMPARE(locker.depth, 0);
}

void PadFlashTest::endingTwiceOrBeforeAnyFlashDoesNothing()
{
    Flash f(Sound::Off);
    PadFlash &flash = f.flash;
    const EventLog &log = f.log;
    const FakeLocker &locker = f.locker;

    flash.end();
    QVERIFY(log.events.isEmpty());
    flash.begin(Pad(3), true);
    flash.end();
    flash.end();
    QCOMPARE(log.events, QStringList({"lit 3", "lock", "dim 3", "unlock"}));
    QCOMPARE(locker.depth, 0);
}

void PadFlashTest::aNewFlashEndsTheOneBefore()
{
    Flash f(Sound::Off);
    PadFlash &flash = f.flash;
    const EventLog &log = f.log;
    const FakeLocker &locker = f.locker;

    flash.begin(Pad(1), true);
    flash.begin(Pad(2), true);
    QCOMPARE(locker.maxDepth, 1);
    QCOMPARE(log.events, QStringList({"lit 1", "lock", "dim 1", "unlock", "lit 2", "lock"}));
}

QTEST_APPLESS_MAIN(PadFlashTest)
#include "test_pad_flash.moc"
