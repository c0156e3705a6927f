// Runs with PULSE_SERVER pointing at a socket that does not exist: no sound output at all.

#include "support/TestWaves.h"
#include "ui/sound/ClipPlayer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tonnix;

namespace {

ClipStore testClips()
{
    ClipStore store;
    store.setImage(Clip::TopRightPad, testwaves::tone(261.63, 0.8));
    store.setImage(Clip::TopLeftPad, testwaves::tone(293.66, 0.8).first(44 + 2000)); // cut short
    store.setImage(Clip::HighScore, testwaves::fanfare(2.0));
    return store;
}

double secondsOf(const std::function<void()> &call)
{
    QElapsedTimer clock;
    clock.start();
    call();
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

class ClipPlayerWithoutServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noOutputIsOpenWhenThereIsNoSoundServer();
    void aClipStillHasItsLengthWithoutOutput_data();
    void aClipStillHasItsLengthWithoutOutput();
    void aSoundServerThatNeverAnswersCostsTheGameOnlyAMoment();
};

void ClipPlayerWithoutServerTest::noOutputIsOpenWhenThereIsNoSoundServer()
{
    std::unique_ptr<ClipPlayer> player;
    const double making = secondsOf([&] { player = std::make_unique<ClipPlayer>(testClips()); });
    QVERIFY2(making < 0.25, qPrintable(QString::number(making)));
    // The attempt ends by itself, without a clip to ask for it.
    QTRY_VERIFY_WITH_TIMEOUT(!player->outputOpening(), 5000);
    QVERIFY(!player->outputAvailable());
    QVERIFY(player->outputSink().isEmpty());
    QCOMPARE(player->currentClip(), std::nullopt);
}

void ClipPlayerWithoutServerTest::aClipStillHasItsLengthWithoutOutput_data()
{
    QTest::addColumn<Clip>("clip");
    QTest::addColumn<ClipMode>("mode");
    QTest::addColumn<double>("seconds");
    QTest::newRow("a playable clip") << Clip::TopRightPad << ClipMode::Synchronous << 0.8;
    QTest::newRow("a clip cut short, by the length its header claims")
        << Clip::TopLeftPad << ClipMode::Synchronous << 0.8;
    QTest::newRow("a missing clip, by the fallback length")
        << Clip::BottomLeftPad << ClipMode::Synchronous << ClipStore::FallbackSeconds;
    QTest::newRow("the fanfare, which nothing waits for")
        << Clip::HighScore << ClipMode::Asynchronous << 2.0;
}

// The game keeps its pace: a clip holds the round's step for its own length, and starting it
// costs the game next to nothing.
void ClipPlayerWithoutServerTest::aClipStillHasItsLengthWithoutOutput()
{
    QFETCH(Clip, clip);
    QFETCH(ClipMode, mode);
    QFETCH(double, seconds);
    ClipPlayer player(testClips());
    std::chrono::milliseconds length{};
    const double took = secondsOf([&] { length = player.playClip(clip, mode); });
    QCOMPARE(player.currentClip(), clip);
    QCOMPARE(length.count(), qint64(std::ceil(seconds * 1000.0)));
    QVERIFY2(took < 0.5, qPrintable(QString::number(took)));
}

void ClipPlayerWithoutServerTest::aSoundServerThatNeverAnswersCostsTheGameOnlyAMoment()
{
    // A socket that takes connections (the kernel queues them) but never says a word: a hung
    // sound server.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("native")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    auto closeListener = qScopeGuard([listener] { ::close(listener); });
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    QCOMPARE(::listen(listener, 16), 0);

    const QByteArray before = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + path);
    auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", before); });

    // Nothing waits for it: not the start, not a clip, not the end.
    std::unique_ptr<ClipPlayer> player;
    const double opening = secondsOf([&] { player = std::make_unique<ClipPlayer>(testClips()); });
    QVERIFY2(opening < 0.25, qPrintable(QString::number(opening)));
    QVERIFY(!player->outputAvailable());

    const double synchronous = secondsOf([&] {
        QCOMPARE(player->playClip(Clip::TopRightPad, ClipMode::Synchronous),
                 std::chrono::milliseconds(800));
    });
    QVERIFY2(synchronous < 0.5, qPrintable(QString::number(synchronous)));
    const double asynchronous =
        secondsOf([&] { player->playClip(Clip::HighScore, ClipMode::Asynchronous); });
    QVERIFY2(asynchronous < 0.5, qPrintable(QString::number(asynchronous)));
    // The connection is left to the server, which may yet answer; the clips asked for
    // meanwhile are given up once they would come too late, and the game plays on silently.
    QTest::qWait(ClipPlayer::LateStartMs + 200);
    QVERIFY(player->outputOpening());
    QVERIFY(!player->outputAvailable());
    QCOMPARE(player->playClip(Clip::TopRightPad, ClipMode::Synchronous),
             std::chrono::milliseconds(800));

    // Going away does not wait for the server either.
    const double closing = secondsOf([&] { player.reset(); });
    QVERIFY2(closing < 0.5, qPrintable(QString::number(closing)));
}

QTEST_MAIN(ClipPlayerWithoutServerTest)
#include "test_clip_player_without_server.moc"
