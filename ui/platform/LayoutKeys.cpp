#include "ui/platform/LayoutKeys.h"

#include "ui/PadKeys.h"

#include <QGuiApplication>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace tonnix {

namespace {

struct ContextFree {
    void operator()(xkb_context *c) const { xkb_context_unref(c); }
};
struct KeymapFree {
    void operator()(xkb_keymap *k) const { xkb_keymap_unref(k); }
};
struct StateFree {
    void operator()(xkb_state *s) const { xkb_state_unref(s); }
};
using Context = std::unique_ptr<xkb_context, ContextFree>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapFree>;
using State = std::unique_ptr<xkb_state, StateFree>;

Context newContext()
{
    // Only the system's layouts: nothing from the environment's include paths is needed here.
    return Context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
}

// The key's name as printed on it: the character it types without Shift, as a capital where the
// character has one; the keysym's name for a key that types nothing (a dead key).
QString keyLabel(xkb_state *state, xkb_keycode_t code)
{
    char text[16] = {};
    if (xkb_state_key_get_utf8(state, code, text, sizeof text) > 0) {
        const QString typed = QString::fromUtf8(text).trimmed();
        if (!typed.isEmpty() && typed.front().isPrint())
            return typed.toUpper();
    }
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, code);
    if (sym == XKB_KEY_NoSymbol)
        return {};
    char name[64] = {};
    if (xkb_keysym_get_name(sym, name, sizeof name) <= 0)
        return {};
    return QString::fromLatin1(name);
}

PadKeyLabels labelsOf(xkb_state *state)
{
    PadKeyLabels labels = usPadKeyLabels();
    for (const Pad pad : AllPads) {
        const QString label = keyLabel(state, xkbKeyCodeOf(pad));
        if (!label.isEmpty())
            labels[indexOf(pad)] = label;
    }
    return labels;
}

std::optional<PadKeyLabels> labelsOnX11()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    // Qt has set the extension up on this connection already; asking again is harmless.
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return std::nullopt;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return std::nullopt;
    const Context context = newContext();
    if (!context)
        return std::nullopt;
    const Keymap keymap(xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                                       XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    // The device's state carries the group in use, as the player switched it.
    const State state(xkb_x11_state_new_from_device(keymap.get(), connection, device));
    if (!state)
        return std::nullopt;
    return labelsOf(state.get());
}

} // namespace

PadKeyLabels usPadKeyLabels()
{
    PadKeyLabels labels;
    for (const Pad pad : AllPads)
        labels[indexOf(pad)] = QString(QChar::fromLatin1(padLetter(pad)));
    return labels;
}

std::optional<PadKeyLabels> padKeyLabelsOfLayout(const QString &layout, const QString &variant)
{
    const Context context = newContext();
    if (!context)
        return std::nullopt;
    const QByteArray layoutName = layout.toUtf8();
    const QByteArray variantName = variant.toUtf8();
    xkb_rule_names names{};
    names.layout = layoutName.constData();
    names.variant = variantName.constData();
    // Without this the library would make a US keymap of a layout it cannot find.
    const Keymap keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap || xkb_keymap_layout_get_name(keymap.get(), 0) == nullptr)
        return std::nullopt;
    const State state(xkb_state_new(keymap.get()));
    if (!state)
        return std::nullopt;
    return labelsOf(state.get());
}

PadKeyLabels padKeyLabelsInUse()
{
    if (QGuiApplication::platformName() == u"xcb") {
        if (const std::optional<PadKeyLabels> labels = labelsOnX11())
            return *labels;
    }
    return usPadKeyLabels();
}

} // namespace tonnix
