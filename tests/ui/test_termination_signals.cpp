// How the game ends when it is asked to from outside: a signal from a logout, `kill` or a
// terminal, and the desktop session's request for its data.

#include "core/scores/Settings.h"
#include "support/TestFiles.h"
#include "ui/MainWindow.h"
#include "ui/TerminationSignals.h"

#include <QAction>
#include <QApplication>
#include <QSessionManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tonnix;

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
        MainWindow::Replacements replacements;
        replacements.settingsPath = dir.filePath(QStringLiteral("TONNIX.INI"));
        MainWindow window(replacements);
        window.show();
        auto *sound = window.findChild<QAction *>(QStringLiteral("menuItemSound"));
        auto *borders = window.findChild<QAction *>(QStringLiteral("mnuAniBorders"));
        QVERIFY(sound && borders);
        sound->trigger();
        borders->trigger();
        // Written at each change already; gone, it shows whether the request writes it again.
        QVERIFY(QFile::remove(replacements.settingsPath));

        // What Qt emits when the session manager asks, before a logout, to save what must be
        // kept; the window stays open, as the logout may yet be cancelled.
        auto *manager = qApp->findChild<QSessionManager *>();
        QVERIFY(manager);
        Q_EMIT qApp->commitDataRequest(*manager);

        QCOMPARE(testing::readBytes(replacements.settingsPath),
                 QByteArray("[Options]\nSound= 11\nAniBorders= 0\n"));
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "test_termination_signals.moc"
