#include "ui/PadKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace tonnix {

namespace {

// The XKB key codes of the four keys, with the letter a US keyboard shows on each.
int usLetterAtPlace(quint32 xkbKeyCode)
{
    switch (xkbKeyCode) {
    case 24: return Qt::Key_Q;
    case 25: return Qt::Key_W;
    case 38: return Qt::Key_A;
    case 39: return Qt::Key_S;
    default: return 0;
    }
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

Pad padForKeyEvent(const QKeyEvent &event)
{
    return padForKeyPress(event.key(), event.modifiers(),
                          givesXkbKeyCodes() ? event.nativeScanCode() : 0);
}

} // namespace tonnix
