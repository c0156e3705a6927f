#include "core/game/Pads.h"

#include <QCoreApplication>

#include <array>

namespace tonnix {

namespace {

// Everything a pad is, in one row per pad, so that the board, the keyboard and the screen
// reader's words can never disagree.
struct PadFacts {
    Rgb normal;
    Rgb lit;
    const char *name;
    char letter;      // Qt::Key_A ... Qt::Key_Z are the capital letters' codes
    char keypadDigit; // and Qt::Key_0 ... Qt::Key_9 the digits'
    Qt::Key keypadWithoutNumLock;
};

// clang-format off
constexpr std::array<PadFacts, PadCount> Facts{{
    {{0, 0, 128}, {0, 0, 255}, QT_TRANSLATE_NOOP("Pads", "Blue pad, top right"),
     'W', '9', Qt::Key_PageUp},
    {{128, 0, 0}, {255, 0, 0}, QT_TRANSLATE_NOOP("Pads", "Red pad, top left"),
     'Q', '7', Qt::Key_Home},
    {{0, 128, 0}, {0, 255, 0}, QT_TRANSLATE_NOOP("Pads", "Green pad, bottom left"),
     'A', '1', Qt::Key_End},
    {{128, 128, 0}, {255, 255, 0}, QT_TRANSLATE_NOOP("Pads", "Yellow pad, bottom right"),
     'S', '3', Qt::Key_PageDown},
}};
// clang-format on

const PadFacts &facts(Pad pad)
{
    return Facts[indexOf(pad)];
}

} // namespace

Rgb padNormalColour(Pad pad)
{
    return isPad(pad) ? facts(pad).normal : Rgb{};
}

Rgb padLitColour(Pad pad)
{
    return isPad(pad) ? facts(pad).lit : Rgb{};
}

QString padName(Pad pad)
{
    return isPad(pad) ? QCoreApplication::translate("Pads", facts(pad).name) : QString();
}

char padLetter(Pad pad)
{
    return isPad(pad) ? facts(pad).letter : '\0';
}

QString padKeys(Pad pad, const QString &letterKey)
{
    if (!isPad(pad))
        return {};
    //: %1 is a letter key, %2 a digit on the numeric keypad.
    return QCoreApplication::translate("Pads", "Key %1 or keypad %2")
        .arg(letterKey.isEmpty() ? QString(QChar::fromLatin1(facts(pad).letter)) : letterKey,
             QString(QChar::fromLatin1(facts(pad).keypadDigit)));
}

Pad padForKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return Pad::None;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    for (const Pad pad : AllPads) {
        const PadFacts &f = facts(pad);
        const bool pressed =
            keypad ? key == f.keypadDigit || key == f.keypadWithoutNumLock : key == f.letter;
        if (pressed)
            return pad;
    }
    return Pad::None;
}

} // namespace tonnix
