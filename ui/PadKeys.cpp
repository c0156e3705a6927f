#include "ui/PadKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>
#include <utility>

namespace tonnix {

namespace {

// The XKB key codes of the four keys, with the letter a US keyboard shows on each.
constexpr std::array<std::pair<quint32, int>, PadCount> Places{
    {{24, Qt::Key_Q}, {25, Qt::Key_W}, {38, Qt::Key_A}, {39, Qt::Key_S}}};

int usLetterAtPlace(quint32 xkbKeyCode)
{
    for (const auto &[code, letter] : Places) {
        if (code == xkbKeyCode)
            return letter;
    }
    return 0;
}

bool givesXkbKeyCodes()
{
    static const bool xkb = QGuiApplication::platformName() == u"xcb"
                            || QGuiApplication::platformName().startsWith(u"wayland");
    return xkb;
}

} // namespace

Pad padForKeyPress(int key, Qt::KeyboardModifiers modifiers, quint32 xkbKeyCode)
{
    if (xkbKeyCode == 0 || modifiers.testFlag(Qt::KeypadModifier))
        return padForKey(key, modifiers);
    // No key of another place counts, even one the layout labels Q, W, A or S.
    return padForKey(usLetterAtPlace(xkbKeyCode), modifiers);
}

quint32 xkbKeyCodeOf(Pad pad)
{
    for (const auto &[code, letter] : Places) {
        if (padForKey(letter, Qt::NoModifier) == pad)
            return code;
    }
    return 0;
}

Pad padForKeyEvent(const QKeyEvent &event)
{
    return padForKeyPress(event.key(), event.modifiers(),
                          givesXkbKeyCodes() ? event.nativeScanCode() : 0);
}

} // namespace tonnix
