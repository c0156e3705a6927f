/*
 * Checks the table of the four pads. Each pad has a normal and a lit colour, a spoken name and a
 * description of its keys. Keys with their modifiers map to a pad, or to 0 for no pad. Numbers
 * outside 1 to 4 yield empty values. One further test parses each pad's key description and feeds
 * the letter and digit it names back through padForKey, so the text players hear cannot drift from
 * the keys that really press the pad.
 */
#include "core/game/Pads.h"

#include <QRegularExpression>
#include <QTest>

using namespace tonnix;

namespace QTest {
// Lets QCOMPARE print an Rgb as RGB(r,g,b) when two colours differ, instead of showing no value.
template <>
char *toString(const Rgb &c)
{
    return QTest::toString(QStringLiteral("RGB(%1,%2,%3)").arg(c.red).arg(c.green).arg(c.blue));
}
} // namespace QTest

class PadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachPadHasItsColoursNameAndKeys_data();
    void eachPadHasItsColoursNameAndKeys();
    void keysPressThePadsTheyMirror_data();
    void keysPressThePadsTheyMirror();
    void theKeysNamedToPlayersAreTheKeysThatPressThePad();
    void numbersOutsideOneToFourAreNoPad_data();
    void numbersOutsideOneToFourAreNoPad();
};

void PadsTest::eachPadHasItsColoursNameAndKeys_data()
{
    QTest::addColumn<int>("pad");
    QTest::addColumn<Rgb>("normal");
    QTest::addColumn<Rgb>("lit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");
    // In every row the lit colour is the normal one with each channel that is 128 raised to 255;
    // channels at 0 stay 0.
    QTest::newRow("1") << 1 << Rgb{0, 0, 128} << Rgb{0, 0, 255} << "Blue pad, top right"
                       << "Key W or keypad 9";
    QTest::newRow("2") << 2 << Rgb{128, 0, 0} << Rgb{255, 0, 0} << "Red pad, top left"
                       << "Key Q or keypad 7";
    QTest::newRow("3") << 3 << Rgb{0, 128, 0} << Rgb{0, 255, 0} << "Green pad, bottom left"
                       << "Key A or keypad 1";
    QTest::newRow("4") << 4 << Rgb{128, 128, 0} << Rgb{255, 255, 0} << "Yellow pad, bottom right"
                       << "Key S or keypad 3";
}

void PadsTest::eachPadHasItsColoursNameAndKeys()
{
    QFETCH(int, pad);
    QFETCH(Rgb, normal);
    QFETCH(Rgb, lit);
    QFETCH(QString, name);
    QFETCH(QString, keys);
    QVERIFY(isPad(Pad(pad)));
    QCOMPARE(padNormalColour(Pad(pad)), normal);
    QCOMPARE(padLitColour(Pad(pad)), lit);
    QCOMPARE(padName(Pad(pad)), name);
    QCOMPARE(padKeys(Pad(pad)), keys);
}

void PadsTest::keysPressThePadsTheyMirror_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("pad");

    // A pad of 0 in a row means the key must press no pad.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("W") << int(Qt::Key_W) << none << 1;
    QTest::newRow("Q") << int(Qt::Key_Q) << none << 2;
    QTest::newRow("A") << int(Qt::Key_A) << none << 3;
    QTest::newRow("S") << int(Qt::Key_S) << none << 4;
    // Shift alone does not stop a key: Shift+W still gives pad 1, so W works whether Shift or Caps
    // Lock is on.
    QTest::newRow("Shift+W, Caps Lock's twin")
        << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << keypad << 1;
    QTest::newRow("keypad 7") << int(Qt::Key_7) << keypad << 2;
    QTest::newRow("keypad 1") << int(Qt::Key_1) << keypad << 3;
    QTest::newRow("keypad 3") << int(Qt::Key_3) << keypad << 4;
    // With Num Lock off the keypad sends navigation keys. These four map to the same pads as
    // keypad 9, 7, 1 and 3, which sit on the same keys.
    QTest::newRow("keypad PgUp, Num Lock off") << int(Qt::Key_PageUp) << keypad << 1;
    QTest::newRow("keypad Home, Num Lock off") << int(Qt::Key_Home) << keypad << 2;
    QTest::newRow("keypad End, Num Lock off") << int(Qt::Key_End) << keypad << 3;
    QTest::newRow("keypad PgDn, Num Lock off") << int(Qt::Key_PageDown) << keypad << 4;
    // The same key codes without the keypad modifier press nothing, so the main row's digits and
    // navigation keys never play.
    QTest::newRow("9 on the main keyboard") << int(Qt::Key_9) << none << 0;
    QTest::newRow("PgUp on the main keyboard") << int(Qt::Key_PageUp) << none << 0;
    QTest::newRow("keypad 5") << int(Qt::Key_5) << keypad << 0;
    QTest::newRow("E") << int(Qt::Key_E) << none << 0;
    // Control, Alt or Meta turn any pad key into no pad, even together with the keypad modifier.
    QTest::newRow("Ctrl+W is a shortcut")
        << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Alt+Q is a shortcut")
        << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::AltModifier) << 0;
    QTest::newRow("Meta+keypad 9") << int(Qt::Key_9) << (keypad | Qt::MetaModifier) << 0;
}

void PadsTest::keysPressThePadsTheyMirror()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, pad);
    QCOMPARE(padForKey(key, modifiers), Pad(pad));
}

void PadsTest::theKeysNamedToPlayersAreTheKeysThatPressThePad()
{
    // What a screen reader tells the player must be what the keyboard does.
    const QRegularExpression words(QStringLiteral("^Key ([A-Z]) or keypad ([0-9])$"));
    for (const Pad pad : AllPads) {
        const auto match = words.match(padKeys(pad));
        QVERIFY2(match.hasMatch(), qPrintable(padKeys(pad)));
        // Each capture is a single ASCII letter or digit. Its code point equals Qt's key code for
        // that key, so unicode() can go straight into padForKey.
        const int letter = match.captured(1).at(0).unicode();
        const int digit = match.captured(2).at(0).unicode();
        QCOMPARE(padForKey(letter, Qt::NoModifier), pad);
        QCOMPARE(padForKey(digit, Qt::KeypadModifier), pad);
    }
}

void PadsTest::numbersOutsideOneToFourAreNoPad_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("0") << 0;
    QTest::newRow("5") << 5;
    QTest::newRow("-1") << -1;
}

void PadsTest::numbersOutsideOneToFourAreNoPad()
{
    QFETCH(int, number);
    // For these numbers every lookup must give its empty value: a default Rgb and empty strings.
    const Pad pad = Pad(number);
    QVERIFY(!isPad(pad));
    QCOMPARE(padNormalColour(pad), Rgb{});
    QCOMPARE(padLitColour(pad), Rgb{});
    QVERIFY(padName(pad).isEmpty());
    QVERIFY(padKeys(pad).isEmpty());
}

QTEST_APPLESS_MAIN(PadsTest)
#include "test_pads.moc"
