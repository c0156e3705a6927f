/*
 * Checks that a key press chooses a pad by its place on the keyboard rather than by the letter the
 * layout gives it. `padForKeyPress` takes the Qt key, the modifiers and the XKB key code. Each row
 * expects the pad that `padForKey` gives for the letter a US keyboard has at that place. The test
 * therefore fixes no mapping of its own and only ties the place to the US letter. With no key
 * code, or through `padForKeyEvent` on a platform whose codes are not XKB ones, the letter counts
 * as it is.
 */
#include "ui/PadKeys.h"

#include <QKeyEvent>
#include <QTest>

using namespace tonnix;

// X11 and Wayland tell a key's place by its XKB key code; the layout decides its letter.
class PadKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void letterKeysGoByTheirPlace_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<uint>("keyCode");
        // The letter a US keyboard has at that place, for the pad it presses; 0 for none.
        QTest::addColumn<int>("usLetter");
        // No modifiers at all, the common case of a plain key press.
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers keypad(Qt::KeypadModifier);
        QTest::newRow("US: Q at its place") << int(Qt::Key_Q) << none << 24u << int(Qt::Key_Q);
        QTest::newRow("US: S at its place") << int(Qt::Key_S) << none << 39u << int(Qt::Key_S);
        QTest::newRow("AZERTY: A at the place of Q")
            << int(Qt::Key_A) << none << 24u << int(Qt::Key_Q);
        QTest::newRow("AZERTY: Z at the place of W")
            << int(Qt::Key_Z) << none << 25u << int(Qt::Key_W);
        QTest::newRow("AZERTY: Q at the place of A")
            << int(Qt::Key_Q) << none << 38u << int(Qt::Key_A);
        QTest::newRow("AZERTY: W in the bottom row is no pad")
            << int(Qt::Key_W) << none << 52u << 0;
        QTest::newRow("QWERTZ: Z at the place of Y is no pad")
            << int(Qt::Key_Z) << none << 29u << 0;
        QTest::newRow("Cyrillic letter at the place of S")
            << 0x44b << none << 39u << int(Qt::Key_S);
        QTest::newRow("Shift keeps the place")
            << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 24u << int(Qt::Key_Q);
        QTest::newRow("Ctrl at the place of Q is a shortcut")
            << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << 24u << 0;
        QTest::newRow("keypad 7 goes by its key")
            << int(Qt::Key_7) << keypad << 79u << int(Qt::Key_Q);
        QTest::newRow("keypad Home with Num Lock off")
            << int(Qt::Key_Home) << keypad << 79u << int(Qt::Key_Q);
        QTest::newRow("keypad 3") << int(Qt::Key_3) << keypad << 89u << int(Qt::Key_S);
        // Key code 0 means the place is unknown, so the Qt key is used: W maps to a pad, Z to
        // none.
        QTest::newRow("no key code: W as it is") << int(Qt::Key_W) << none << 0u << int(Qt::Key_W);
        QTest::newRow("no key code: Z is no pad") << int(Qt::Key_Z) << none << 0u << 0;
    }

    void letterKeysGoByTheirPlace()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(uint, keyCode);
        QFETCH(int, usLetter);
        // For example, the AZERTY row with A at code 24 expects `padForKey(Qt::Key_Q)`. A
        // `usLetter` of 0 expects `Pad::None`.
        const Pad expected = usLetter ? padForKey(usLetter, Qt::NoModifier) : Pad::None;
        QCOMPARE(padForKeyPress(key, modifiers, keyCode), expected);
    }

    void theFourPlacesAreTheFourPads()
    {
        QList<Pad> pads;
        // The key is passed as 0, so only the place can decide. Each of the four codes must give a
        // pad, and no two codes may give the same one.
        for (uint keyCode : {24u, 25u, 38u, 39u}) {
            const Pad pad = padForKeyPress(0, Qt::NoModifier, keyCode);
            QVERIFY(isPad(pad));
            QVERIFY(!pads.contains(pad));
            pads.append(pad);
        }
    }

    // The offscreen platform's key codes are no XKB key codes: its letters count as they are.
    void aPlatformWithoutXkbKeyCodesGoesByTheLetter()
    {
        // 24 goes in as the native scan code. The expected pad is the one for the letter A, not
        // the place of Q as in the rows above.
        const QKeyEvent atPlaceOfQ(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 24, 0, 0,
                                   QStringLiteral("a"));
        QCOMPARE(padForKeyEvent(atPlaceOfQ), padForKey(Qt::Key_A, Qt::NoModifier));
    }
};

QTEST_MAIN(PadKeysTest)
#include "test_pad_keys.moc"
