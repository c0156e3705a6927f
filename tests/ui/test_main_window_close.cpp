// Closing the main window at any moment of a game ends everything at once and cleanly: the
// options are saved, every wait and modal window unwinds, nothing is opened or drawn after.

#include "support/FakeGameParts.h"
#include "support/ModalWatcher.h"

#include "ui/BoardView.h"
#include "ui/MainWindow.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/GameOverDialog.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tonnix;
using namespace tonnix::fakes;
using tonnix::testing::ModalWatcher;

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

} // namespace

class MainWindowCloseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void closingAtAnyMomentEndsTheGameCleanly_data();
    void closingAtAnyMomentEndsTheGameCleanly();
};

void MainWindowCloseTest::cleanup()
{
    // Closing asks every event loop to end; running the main loop once clears that request so
    // the next case starts afresh.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void MainWindowCloseTest::closingAtAnyMomentEndsTheGameCleanly_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("during playback") << "playback";
    QTest::newRow("while a press is due") << "awaiting";
    QTest::newRow("with the end-of-game window open") << "end window";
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
    RecordingClipPlayback clips;
    ScriptedRandom random;
    random.pads = {1, 2, 3, 4};
    // The real waits: they are what closing has to unwind.
    auto form =
        std::make_unique<MainWindow>(MainWindow::Replacements{ini, nullptr, &clips, &random});
    MainWindow &m = *form;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));

    ShowSpy spy;
    qApp->installEventFilter(&spy);
    auto closeSoon = [&](int ms) {
        QTimer::singleShot(ms, &m, [&] {
            spy.armed = true;
            m.close();
        });
    };

    QElapsedTimer elapsed;
    elapsed.start();
    if (moment == u"playback") {
        closeSoon(200);
        m.findChild<QAction *>(QStringLiteral("menuItemNew"))
            ->trigger(); // returns once the playback has unwound
    } else if (moment == u"awaiting") {
        m.findChild<QAction *>(QStringLiteral("menuItemNew"))->trigger();
        QCOMPARE(m.roundController().playState(), PlayState::AwaitingPress);
        closeSoon(100);
        QTRY_VERIFY(m.closing());
    } else if (moment == u"end window") {
        m.findChild<QAction *>(QStringLiteral("menuItemNew"))->trigger();
        ModalWatcher watcher([&](QWidget *w) {
            if (!qobject_cast<GameOverDialog *>(w))
                return false;
            closeSoon(50);
            return true;
        });
        QTest::keyClick(&m, Qt::Key_S); // pad 4, wrong: the sequence starts with pad 1
        QCOMPARE(watcher.handled, 1);
    } else if (moment == u"table") {
        ModalWatcher watcher([&](QWidget *) {
            closeSoon(50);
            return true;
        });
        m.findChild<QAction *>(QStringLiteral("menuItemHighScores"))->trigger();
        QCOMPARE(watcher.handled, 1);
    } else if (moment == u"about") {
        ModalWatcher watcher([&](QWidget *w) {
            if (!qobject_cast<AboutDialog *>(w))
                return false;
            closeSoon(300); // in the middle of the first fade
            return true;
        });
        m.findChild<QAction *>(QStringLiteral("menuItemAbout"))->trigger();
        QCOMPARE(watcher.handled, 1);
    }
    qApp->removeEventFilter(&spy);

    QVERIFY(m.closing());
    QVERIFY2(elapsed.elapsed() < 5000, "closing did not end the waits at once");
    QVERIFY(!anyWindowVisible());
    QCOMPARE(spy.shownAfterClose, 0);
    QVERIFY(!m.findChild<QTimer *>(QStringLiteral("TimeOutTimer"))->isActive());
    QVERIFY(!m.findChild<QTimer *>(QStringLiteral("tmrChangeColours"))->isActive());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr); // the mouse is given back
    QCOMPARE(m.board().litPad(), Pad(0));

    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.contains("Sound= 11") && saved.contains("AniBorders= 0"), saved.constData());
}

QTEST_MAIN(MainWindowCloseTest)
#include "test_main_window_close.moc"
