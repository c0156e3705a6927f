#include "ui/Announcer.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tonnix;

namespace {

// When the object appears and goes, with its name as it appears: Qt tells screen readers of
// each as it happens.
class Appearances : public QObject {
public:
    explicit Appearances(QWidget *watched) { watched->installEventFilter(this); }

    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            seen << QStringLiteral("show ") + static_cast<QWidget *>(watched)->accessibleName();
        else if (event->type() == QEvent::Hide)
            seen << QStringLiteral("hide");
        return false;
    }
};

// A window with a button that has the focus, and the announcer in it.
struct Window {
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("New Game"), &window);
    Announcer *announcer = nullptr;

    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        window.resize(200, 100);
    }

    bool show()
    {
        window.show();
        button->setFocus();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class AnnouncerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aMessageIsANotificationNamedWithIt()
    {
        Window w;
        w.announcer = new Announcer(&w.window);
        QVERIFY(w.show());
        // Nothing to hear before the first message.
        QVERIFY(!w.announcer->isVisible());
        QVERIFY(w.announcer->lastMessage().isEmpty());

        w.announcer->announce(QStringLiteral("Round 1, your turn"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w.announcer);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Notification);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Round 1, your turn"));
        QVERIFY(!iface->state().invisible);
        QVERIFY(!iface->state().focusable);
        QCOMPARE(w.announcer->lastMessage(), QStringLiteral("Round 1, your turn"));

        // The player's focus stays where it was, and the window looks and answers as before.
        QVERIFY(w.button->hasFocus());
        QCOMPARE(w.announcer->size(), QSize(1, 1));
        QCOMPARE(w.window.childAt(0, 0), nullptr);
        QVERIFY(w.announcer->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // A screen reader speaks a notification as it appears: every message appears anew, the same
    // words twice as well.
    void eachMessageAppearsAnew_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("one") << QStringList{"Round 1, your turn"}
                             << QStringList{"show Round 1, your turn"};
        QTest::newRow("two") << QStringList{"Round 1, your turn", "Round 2, your turn"}
                             << QStringList{"show Round 1, your turn", "hide",
                                            "show Round 2, your turn"};
        QTest::newRow("the same twice")
            << QStringList{"Game over, you scored 0", "Game over, you scored 0"}
            << QStringList{"show Game over, you scored 0", "hide", "show Game over, you scored 0"};
    }

    void eachMessageAppearsAnew()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, told);
        Window w;
        w.announcer = new Announcer(&w.window);
        QVERIFY(w.show());
        Appearances appearances(w.announcer);
        for (const QString &message : messages)
            w.announcer->announce(message);
        QCOMPARE(appearances.seen, told);
        QVERIFY(w.button->hasFocus());
    }

    // Made while the window is on screen, it is a notification from the first message on.
    void madeWhileTheWindowIsShown()
    {
        Window w;
        QVERIFY(w.show());
        w.announcer = new Announcer(&w.window);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w.announcer);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Notification);
        w.announcer->announce(QStringLiteral("Round 3, your turn"));
        QCOMPARE(QAccessible::queryAccessibleInterface(w.announcer)->role(),
                 QAccessible::Notification);
        QCOMPARE(QAccessible::queryAccessibleInterface(w.announcer)->text(QAccessible::Name),
                 QStringLiteral("Round 3, your turn"));
    }
};

QTEST_MAIN(AnnouncerTest)
#include "test_announcer.moc"
