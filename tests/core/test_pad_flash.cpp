#include "support/FakeGameParts.h"

#include "core/game/PadFlash.h"
#include "core/sound/SoundOption.h"

#include <QTest>

using namespace tonnix;
using namespace tonnix::fakes;

class PadFlashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFlashRunsItsStepsInOrder_data();
    void aFlashRunsItsStepsInOrder();
    void aFlashCutShortByClosingStillDimsAndUnlocks();
};

void PadFlashTest::aFlashRunsItsStepsInOrder_data()
{
    QTest::addColumn<qint16>("soundSetting");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<int>("pad");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("sound on, locked")
        << SoundOn << true << 2
        << QStringList{"lit 2", "lock", "clip 11 sync", "pause 0.5", "dim 2", "unlock"};
    QTest::newRow("sound on, not locked")
        << SoundOn << false << 4 << QStringList{"lit 4", "clip 13 sync", "pause 0.5", "dim 4"};
    QTest::newRow("sound off: half a second instead of the clip")
        << SoundOff << true << 1 << QStringList{"lit 1", "lock", "pause 0.5", "dim 1", "unlock"};
    QTest::newRow("any value but 10 is off")
        << qint16(7) << false << 3 << QStringList{"lit 3", "pause 0.5", "dim 3"};
}

void PadFlashTest::aFlashRunsItsStepsInOrder()
{
    QFETCH(qint16, soundSetting);
    QFETCH(bool, lock);
    QFETCH(int, pad);
    QFETCH(QStringList, steps);

    EventLog log;
    FakePacer pacer(log);
    RecordingClipPlayback clips = loggedClips(log, pacer);
    FakeSurface surface(log);
    FakeLocker locker(log);
    SoundOption sound{soundSetting};
    PadFlash flash(surface, locker, clips, pacer, sound);

    QVERIFY(flash.flashPad(Pad(pad), lock));
    QCOMPARE(log.events, steps);
}

void PadFlashTest::aFlashCutShortByClosingStillDimsAndUnlocks()
{
    EventLog log;
    FakePacer pacer(log);
    pacer.stopAfter = 0;
    RecordingClipPlayback clips = loggedClips(log, pacer);
    FakeSurface surface(log);
    FakeLocker locker(log);
    SoundOption sound{SoundOff};
    PadFlash flash(surface, locker, clips, pacer, sound);

    QVERIFY(!flash.flashPad(3, true));
    QCOMPARE(log.events.last(2), QStringList({"dim 3", "unlock"}));
    QCOMPARE(locker.depth, 0);
}

QTEST_APPLESS_MAIN(PadFlashTest)
#include "test_pad_flash.moc"
