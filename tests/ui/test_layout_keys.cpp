#include "core/game/BoardGeometry.h"
#include "ui/BoardView.h"
#include "ui/platform/LayoutKeys.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

using namespace tonnix;

namespace {

// The labels in the order of AllPads: blue top right, red top left, green bottom left, yellow
// bottom right.
QStringList inPadOrder(const PadKeyLabels &labels)
{
    return QStringList(labels.begin(), labels.end());
}

// What a screen reader reads for each pad, by the pad's name.
QMap<QString, QString> padDescriptions(BoardView &board)
{
    QMap<QString, QString> read;
    const auto buttons = board.findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        QAccessibleInterface *pad = QAccessible::queryAccessibleInterface(button);
        if (pad)
            read.insert(pad->text(QAccessible::Name), pad->text(QAccessible::Description));
    }
    return read;
}

bool setLayout(const QString &layout)
{
    return QProcess::execute(QStringLiteral("setxkbmap"), {layout}) == 0;
}

} // namespace

// The pads' letter keys are keys by their place; a player is told the letters the keyboard in
// use shows there.
class LayoutKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLayoutsKeysAreNamedAsItsKeyboardShowsThem_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("variant");
        // Blue top right, red top left, green bottom left, yellow bottom right.
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("us") << "us"
                            << "" << QStringList{"W", "Q", "A", "S"};
        QTest::newRow("de (QWERTZ)") << "de"
                                     << "" << QStringList{"W", "Q", "A", "S"};
        QTest::newRow("fr (AZERTY)") << "fr"
                                     << "" << QStringList{"Z", "A", "Q", "S"};
        QTest::newRow("be (AZERTY)") << "be"
                                     << "" << QStringList{"Z", "A", "Q", "S"};
        QTest::newRow("us dvorak") << "us"
                                   << "dvorak" << QStringList{",", "'", "A", "O"};
        QTest::newRow("ru (capital Cyrillic)") << "ru"
                                               << "" << QStringList{"Ц", "Й", "Ф", "Ы"};
    }

    void aLayoutsKeysAreNamedAsItsKeyboardShowsThem()
    {
        QFETCH(QString, layout);
        QFETCH(QString, variant);
        QFETCH(QStringList, labels);
        const std::optional<PadKeyLabels> found = padKeyLabelsOfLayout(layout, variant);
        QVERIFY(found);
        QCOMPARE(inPadOrder(*found), labels);
    }

    void anUnknownLayoutHasNoLabels()
    {
        QVERIFY(!padKeyLabelsOfLayout(QStringLiteral("no-such-layout")));
        QVERIFY(!padKeyLabelsOfLayout(QStringLiteral("fr"), QStringLiteral("no-such-variant")));
    }

    // On the display: the keyboard of the X server, as setxkbmap sets it.
    void thePadsNameTheKeysOfTheKeyboardInUse_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("red");
        QTest::addColumn<QString>("blue");
        QTest::newRow("us") << "us"
                            << "Key Q or keypad 7"
                            << "Key W or keypad 9";
        QTest::newRow("de") << "de"
                            << "Key Q or keypad 7"
                            << "Key W or keypad 9";
        QTest::newRow("fr") << "fr"
                            << "Key A or keypad 7"
                            << "Key Z or keypad 9";
    }

    void thePadsNameTheKeysOfTheKeyboardInUse()
    {
        QFETCH(QString, layout);
        QFETCH(QString, red);
        QFETCH(QString, blue);
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("the keyboard in use is the X server's: run it under run-on-xvfb.sh");
        QVERIFY(setLayout(layout));
        const BoardGeometry geometry(7125, 6195);
        BoardView board(geometry, nullptr);
        const QMap<QString, QString> read = padDescriptions(board);
        QCOMPARE(read.value(QStringLiteral("Red pad, top left")), red);
        QCOMPARE(read.value(QStringLiteral("Blue pad, top right")), blue);
        QCOMPARE(read.size(), 4);
    }

    // A player who switches the layout while the game runs hears the new keys as a pad takes
    // the focus.
    void aSwitchedLayoutIsToldWhenAPadTakesTheFocus()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("the keyboard in use is the X server's: run it under run-on-xvfb.sh");
        QVERIFY(setLayout(QStringLiteral("us")));
        const BoardGeometry geometry(7125, 6195);
        BoardView board(geometry, nullptr);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const QString red = QStringLiteral("Red pad, top left");
        QCOMPARE(padDescriptions(board).value(red), QStringLiteral("Key Q or keypad 7"));

        QVERIFY(setLayout(QStringLiteral("fr")));
        board.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&board));
        // The first pad in the Tab order, reached as the keyboard reaches it.
        QTest::keyClick(&board, Qt::Key_Tab);
        QTRY_VERIFY(board.focusWidget());
        QCOMPARE(padDescriptions(board).value(red), QStringLiteral("Key A or keypad 7"));
        QCOMPARE(padDescriptions(board).value(QStringLiteral("Yellow pad, bottom right")),
                 QStringLiteral("Key S or keypad 3"));
        QVERIFY(setLayout(QStringLiteral("us")));
    }
};

QTEST_MAIN(LayoutKeysTest)
#include "test_layout_keys.moc"
