// How the game ends when it is asked to from outside: a signal from a logout, `kill` or a
// terminal, and the desktop session's request for its data.

#include "core/scores/HighScoreTable.h"
#include "core/scores/Settings.h"
#include "support/FakeMainWindow.h"
#include "support/TestFiles.h"
#include "ui/Game.h"
#include "ui/MainWindow.h"
#include "ui/dialogs/NameEntryDialog.h"
#include "ui/platform/TerminationSignals.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tonnix;
using namespace tonnix::fakes;

namespace {

void (*handlerOf(int signalNumber))(int)
{
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

} // namespace

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachSignalArrivesInTheEventLoopInsteadOfEndingTheProgram_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM (logout, kill)") << SIGTERM;
        QTest::newRow("SIGHUP (terminal closed)") << SIGHUP;
        QTest::newRow("SIGINT (Ctrl+C)") << SIGINT;
    }

    void eachSignalArrivesInTheEventLoopInsteadOfEndingTheProgram()
    {
        QFETCH(int, signalNumber);
        TerminationSignals termination;
        QVERIFY(termination.isActive());
        QSignalSpy received(&termination, &TerminationSignals::received);

        QCOMPARE(::raise(signalNumber), 0);
        // Nothing happens inside the handler itself; the note waits for the event loop.
        QCOMPARE(received.count(), 0);
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toInt(), signalNumber);

        QCOMPARE(::raise(signalNumber), 0);
        QTRY_COMPARE(received.count(), 2);
    }

    void signalsGetBackTheirFormerHandlingWhenTheObjectGoes()
    {
        ::signal(SIGHUP, SIG_IGN);
        const auto formerTerm = handlerOf(SIGTERM);
        const auto formerInt = handlerOf(SIGINT);
        {
            TerminationSignals termination;
            QVERIFY(handlerOf(SIGHUP) != SIG_IGN);
            QVERIFY(handlerOf(SIGTERM) != formerTerm);
            QVERIFY(handlerOf(SIGINT) != formerInt);
        }
        QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
        QVERIFY(handlerOf(SIGTERM) == formerTerm);
        QVERIFY(handlerOf(SIGINT) == formerInt);
        ::signal(SIGHUP, SIG_DFL);
    }

    void theSessionsRequestForDataSavesTheOptions()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString settingsPath = dir.filePath(QStringLiteral("TONNIX.INI"));
        MainWindow window(GameSeams{settingsPath});
        window.show();
        auto *sound = window.findChild<QAction *>(QStringLiteral("menuItemSound"));
        auto *borders = window.findChild<QAction *>(QStringLiteral("mnuAniBorders"));
        QVERIFY(sound && borders);
        sound->trigger();
        borders->trigger();
        // Written at each change already; gone, it shows whether the request writes it again.
        QVERIFY(QFile::remove(settingsPath));

        // What Qt emits when the session manager asks, before a logout, to save what must be
        // kept; the window stays open, as the logout may yet be cancelled.
        auto *manager = qApp->findChild<QSessionManager *>();
        QVERIFY(manager);
        Q_EMIT qApp->commitDataRequest(*manager);

        QCOMPARE(testing::readBytes(settingsPath),
                 QByteArray("[Options]\nSound= 11\nAniBorders= 0\n"));
        QVERIFY(window.isVisible());
    }

    void aNameInTheBoxIsEnteredBeforeTheGameEnds_data()
    {
        QTest::addColumn<int>("signalNumber"); // 0: the desktop session's request before a logout
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("okPressedFirst"); // "Please enter your name" is on screen
        QTest::addColumn<QString>("stored");
        QTest::newRow("SIGTERM, a name typed") << SIGTERM << "Ann" << false << "Ann";
        QTest::newRow("SIGHUP, a name typed") << SIGHUP << "Bo Li" << false << "Bo Li";
        QTest::newRow("SIGTERM, the box empty") << SIGTERM << "" << false << "";
        QTest::newRow("SIGTERM, blanks only") << SIGTERM << "   " << false << "";
        QTest::newRow("SIGHUP, asked for a name") << SIGHUP << "" << true << "";
        QTest::newRow("logout, a name typed") << 0 << "Cy" << false << "Cy";
        QTest::newRow("logout, asked for a name") << 0 << "" << true << "";
    }

    void aNameInTheBoxIsEnteredBeforeTheGameEnds()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, typed);
        QFETCH(bool, okPressedFirst);
        QFETCH(QString, stored);

        FakeMainWindow f(QByteArray("[Options]\nSound= 11\nAniBorders= 0\n"));
        MainWindow &m = *f.form;
        // As the program is wired: a signal closes the main window.
        TerminationSignals termination;
        connect(&termination, &TerminationSignals::received, &m, &QWidget::close);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        f.random.pads = {1, 2};
        m.findChild<QAction *>(QStringLiteral("menuItemNew"))->trigger();
        f.settle();
        QTest::keyClick(&m, Qt::Key_W); // round 1 right
        f.settle();
        QTest::keyClick(&m, Qt::Key_S); // round 2 wrong: a score of 1 makes the empty table
        f.settle();
        QPointer<NameEntryDialog> entry =
            qobject_cast<NameEntryDialog *>(QApplication::activeModalWidget());
        QVERIFY(entry);
        auto *nameBox = entry->findChild<QLineEdit *>(QStringLiteral("name1"));
        QTest::keyClicks(nameBox, typed);
        if (okPressedFirst) {
            entry->confirmName();
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        }

        if (signalNumber != 0) {
            QCOMPARE(::raise(signalNumber), 0);
            QTRY_VERIFY(!m.isVisible());
        } else {
            auto *manager = qApp->findChild<QSessionManager *>();
            QVERIFY(manager);
            Q_EMIT qApp->commitDataRequest(*manager);
            // The logout may yet be cancelled: the game stays, ready for a new game.
            QVERIFY(m.isVisible());
            QTRY_COMPARE(m.game().controller().phase(), RoundPhase::Idle);
        }
        QTRY_VERIFY(!entry || !entry->isVisible());

        HighScoreTable onDisk;
        loadSettings(f.path(), onDisk);
        QCOMPARE(onDisk.score(0), qint16(1));
        QCOMPARE(onDisk.displayName(0), stored);
        QCOMPARE(onDisk.score(1), qint16(0)); // entered once
        // No window opened on the way, the table window included.
        QTest::qWait(100);
        const auto windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(),
                             [&m](QWidget *w) { return w != &m && w->isVisible(); }));
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "test_termination_signals.moc"
