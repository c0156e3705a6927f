/*
 * Checks GameOverDialog as the player meets it: a fixed-size window titled Tonnix with no frame
 * buttons, a bold 11-pixel window font that its label and button do not take on, a centred reason,
 * and only the OK button or Enter ending it. Escape and every close request leave it open. Each
 * test builds its own dialog. The tests that send keys first show it and wait until it is exposed
 * or active, because key clicks sent to a window that is not yet on screen would test nothing.
 */
#include "ui/dialogs/GameOverDialog.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace tonnix;

class GameOverDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowIsAFixedTonnixDialogWithoutFrameButtons()
    {
        QWidget main;
        GameOverDialog end(&main);
        QCOMPARE(end.windowTitle(), QStringLiteral("Tonnix"));
        // Equal minimum and maximum sizes pin the window at 257 by 65, so neither the user nor a
        // layout can resize it.
        QCOMPARE(end.size(), QSize(257, 65));
        QCOMPARE(end.minimumSize(), end.maximumSize());
        QCOMPARE(end.windowType(), Qt::Dialog);
        QCOMPARE(end.parentWidget(), &main); // a transient dialog: no task-bar entry
        const Qt::WindowFlags flags = end.windowFlags();
        // With CustomizeWindowHint set, Qt shows only the hints that are listed, so the title
        // stays and the buttons checked below stay off.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    }

    void theTextAndTheButtonAreRegularInABoldWindow()
    {
        GameOverDialog end(nullptr);
        auto *reason = end.findChild<QLabel *>(QStringLiteral("reason"));
        auto *ok = end.findChild<QPushButton *>(QStringLiteral("Command1"));
        QVERIFY(reason);
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
        QVERIFY(!reason->autoFillBackground());

        // The window font is bold, but the controls must come out regular, so each control carries
        // a font of its own rather than the one it would inherit.
        QCOMPARE(end.font().pixelSize(), 11);
        QVERIFY(end.font().bold());
        for (QWidget *control : {static_cast<QWidget *>(reason), static_cast<QWidget *>(ok)}) {
            QCOMPARE(control->font().pixelSize(), 11);
            QVERIFY(!control->font().bold());
            QVERIFY(!QFontInfo(control->font()).fixedPitch());
        }
    }

    void reasonIsShownCentred()
    {
        GameOverDialog end(nullptr);
        end.setReason(QStringLiteral("Wrong pad!"));
        auto *reason = end.findChild<QLabel *>(QStringLiteral("reason"));
        QCOMPARE(reason->text(), QStringLiteral("Wrong pad!"));
        QCOMPARE(end.reasonText(), QStringLiteral("Wrong pad!"));
        QVERIFY(reason->alignment().testFlag(Qt::AlignHCenter));
    }

    void escapeAndCloseRequestsLeaveTheWindowOpen()
    {
        GameOverDialog end(nullptr);
        end.show();
        QVERIFY(QTest::qWaitForWindowExposed(&end));

        // A QDialog normally rejects and hides on Escape; here it must still be visible
        // afterwards.
        QTest::keyClick(&end, Qt::Key_Escape);
        QVERIFY(end.isVisible());
        // The window manager's close button ends up here.
        QVERIFY(!end.windowHandle()->close());
        QVERIFY(end.isVisible());
        // close() returns false when the close event was ignored, which is how the window stays
        // open.
        QVERIFY(!end.close());
        QVERIFY(end.isVisible());
    }

    void okButtonEndsTheModalWindow()
    {
        GameOverDialog end(nullptr);
        bool closedByButton = false;
        // A zero-delay timer fires only once exec() has started its event loop, so the click lands
        // inside the modal loop and exec() can return Accepted.
        QTimer::singleShot(0, &end, [&] {
            QTest::mouseClick(end.findChild<QPushButton *>(QStringLiteral("Command1")),
                              Qt::LeftButton);
            closedByButton = true;
        });
        QCOMPARE(end.exec(), int(QDialog::Accepted));
        QVERIFY(closedByButton);
        QVERIFY(!end.isVisible());
    }

    void enterPressesTheFocusedOkButton()
    {
        GameOverDialog end(nullptr);
        end.show();
        // The OK button must already hold the focus when the window opens, or Return would go
        // elsewhere.
        end.activateWindow(); // without a window manager nothing else activates it
        QVERIFY(QTest::qWaitForWindowActive(&end));
        QCOMPARE(QApplication::focusWidget(),
                 end.findChild<QPushButton *>(QStringLiteral("Command1")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!end.isVisible());
        QCOMPARE(end.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(GameOverDialogTest)
#include "test_game_over_dialog.moc"
