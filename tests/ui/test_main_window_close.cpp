// Closing the main window at any moment of a game ends everything at once and cleanly: the
// options are saved, the game stops where it is, nothing is opened or drawn after, and the
// program ends.

#include "support/FakeGameParts.h"
#include "support/ModalWatcher.h"

#include "ui/BoardView.h"
#include "ui/Game.h"
#include "ui/MainWindow.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/GameOverDialog.h"
#include "ui/dialogs/NameEntryDialog.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

bool anyWindowVisible()
{
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget *w) { return w->isVisible(); });
}

// Counts windows shown after the close.
class ShowSpy : public QObject {
public:
    bool armed = false;
    int shownAfterClose = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow())
            ++shownAfterClose;
        return false;
    }
};

template <class T>
T *openWindow()
{
    return qobject_cast<T *>(QApplication::activeModalWidget());
}

} // namespace

class MainWindowCloseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingAtAnyMomentEndsTheGameCleanly_data();
    void closingAtAnyMomentEndsTheGameCleanly();
};

void MainWindowCloseTest::closingAtAnyMomentEndsTheGameCleanly_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("during playback") << "playback";
    QTest::newRow("while a press is due") << "awaiting";
    QTest::newRow("while a pressed pad is lit") << "press";
    QTest::newRow("with the end-of-game window open") << "end window";
    QTest::newRow("with the name-entry window open") << "name entry";
    QTest::newRow("with the table window open after a new high score") << "new table";
    QTest::newRow("with the table window open") << "table";
    QTest::newRow("with the About window fading") << "about";
}

void MainWindowCloseTest::closingAtAnyMomentEndsTheGameCleanly()
{
    QFETCH(QString, moment);

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("TONNIX.INI"));
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Options]\nSound= 11\nAniBorders= 0\n");
    }
    GameSeams seams{ini};
    auto random = std::make_unique<ScriptedRandom>();
    random->pads = {1, 2, 3, 4};
    seams.random = std::move(random);
    seams.clips = std::make_unique<RecordingClipPlayback>();
    // The real clock: what a close in the middle of a wait has to stop.
    auto form = std::make_unique<MainWindow>(std::move(seams));
    MainWindow &m = *form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    const RoundController &game = m.game().controller();
    auto trigger = [&m](const char *name) {
        m.findChild<QAction *>(QString::fromLatin1(name))->trigger();
    };

    if (moment == u"playback") {
        trigger("menuItemNew");
        QTRY_COMPARE(game.phase(), RoundPhase::PlaybackLit);
    } else if (moment == u"awaiting") {
        trigger("menuItemNew");
        QTRY_COMPARE(game.phase(), RoundPhase::AwaitingPress);
    } else if (moment == u"press") {
        trigger("menuItemNew");
        QTRY_COMPARE(game.phase(), RoundPhase::AwaitingPress);
        QTest::keyClick(&m, Qt::Key_W);
        QCOMPARE(game.phase(), RoundPhase::PressLit);
    } else if (moment == u"end window") {
        trigger("menuItemNew");
        QTRY_COMPARE(game.phase(), RoundPhase::AwaitingPress);
        QTest::keyClick(&m, Qt::Key_S); // pad 4, wrong: the sequence starts with pad 1
        QTRY_VERIFY(openWindow<GameOverDialog>());
    } else if (moment == u"name entry" || moment == u"new table") {
        // Round 1 right, round 2 wrong: a score of 1 makes the empty table.
        trigger("menuItemNew");
        QTRY_COMPARE(game.phase(), RoundPhase::AwaitingPress);
        QTest::keyClick(&m, Qt::Key_W);
        QTRY_COMPARE(game.sequenceLength(), 2);
        QTRY_COMPARE(game.phase(), RoundPhase::AwaitingPress);
        QTest::keyClick(&m, Qt::Key_S);
        QTRY_VERIFY(openWindow<NameEntryDialog>());
        if (moment == u"new table") {
            auto *entry = openWindow<NameEntryDialog>();
            entry->findChild<QLineEdit *>()->setText(QStringLiteral("Ann"));
            entry->confirmName();
            QTRY_VERIFY(openWindow<QDialog>() && openWindow<QDialog>() != entry);
        }
    } else if (moment == u"table") {
        trigger("menuItemHighScores");
        QTRY_VERIFY(openWindow<QDialog>());
    } else if (moment == u"about") {
        trigger("menuItemAbout");
        QTRY_VERIFY(openWindow<AboutDialog>());
        QTest::qWait(300); // in the middle of the first fade
    }

    ShowSpy spy;
    qApp->installEventFilter(&spy);
    // As the program runs: the close comes from the main loop, which must then end by itself.
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer::singleShot(0, &m, [&] {
        spy.armed = true;
        m.close();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    // Saving the options pushes the file to the disk, which a busy machine can make slow; a
    // close that waited for the game (a playback, a window) would take seconds more.
    QVERIFY2(elapsed.elapsed() < 4000, "closing waited for something");
    // Whatever was still due (a wake, a window's closing) comes and goes without a trace.
    QTest::qWait(700);
    qApp->removeEventFilter(&spy);

    QVERIFY(!anyWindowVisible());
    QCOMPARE(spy.shownAfterClose, 0);
    QVERIFY(!m.findChild<QTimer *>(QStringLiteral("TimeOutTimer"))->isActive());
    QVERIFY(!m.findChild<QTimer *>(QStringLiteral("tmrChangeColours"))->isActive());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr); // the mouse is given back
    QCOMPARE(m.board().litPad(), Pad(0));
    QCOMPARE(game.phase(), RoundPhase::Idle);

    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.contains("Sound= 11") && saved.contains("AniBorders= 0"), saved.constData());
}

QTEST_MAIN(MainWindowCloseTest)
#include "test_main_window_close.moc"
