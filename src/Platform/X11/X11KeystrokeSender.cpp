#include "Platform/X11/X11KeystrokeSender.h"

#include <QList>
#include <xcb/xtest.h>

namespace {

constexpr xcb_keysym_t keysymV = 0x0076;        // XK_v
constexpr xcb_keysym_t keysymControlL = 0xffe3; // XK_Control_L
constexpr xcb_keysym_t keysymShiftL = 0xffe1;   // XK_Shift_L
// Modifier rows: Shift, Lock, Control, Mod1..Mod5.
constexpr int shiftMapIndex = 0;
constexpr int controlMapIndex = 2;

struct KeyboardMapping {
    xcb_keycode_t minKeycode = 0;
    int perKeycode = 0;
    QList<xcb_keysym_t> keysyms;

    // A key that gives the keysym, preferring one that gives it unshifted.
    xcb_keycode_t find(xcb_keysym_t keysym) const
    {
        if (perKeycode == 0) return 0;
        const qsizetype keys = keysyms.size() / perKeycode;
        for (int column = 0; column < perKeycode; ++column) {
            for (qsizetype key = 0; key < keys; ++key) {
                if (keysyms[key * perKeycode + column] == keysym) return xcb_keycode_t(minKeycode + key);
            }
        }
        return 0;
    }
};

KeyboardMapping keyboardMapping(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    KeyboardMapping mapping;
    mapping.minKeycode = setup->min_keycode;
    XcbPtr<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr));
    if (!reply) return mapping;
    mapping.perKeycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    mapping.keysyms = QList<xcb_keysym_t>(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    return mapping;
}

void fakeKey(xcb_connection_t* c, quint8 type, xcb_keycode_t key)
{
    xcb_test_fake_input(c, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

// The key that sets the modifier's row, else whichever gives the keysym.
xcb_keycode_t modifierKey(const xcb_keycode_t* modifierKeys, int perModifier, int row, const KeyboardMapping& mapping,
                          xcb_keysym_t keysym)
{
    for (int i = 0; i < perModifier; ++i) {
        if (const xcb_keycode_t key = modifierKeys[row * perModifier + i]) return key;
    }
    return mapping.find(keysym);
}

} // namespace

KeystrokeSender::Result X11KeystrokeSender::sendPasteChord(PasteChord chord)
{
    if (!m_x.isConnected()) return Result::sourceUnavailable;
    xcb_connection_t* c = m_x.connection();
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    if (!xtest || !xtest->present) return Result::sourceUnavailable;

    XcbPtr<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    XcbPtr<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!modifiers || !keymap) return Result::sourceUnavailable;
    const xcb_keycode_t* modifierKeys = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;

    const KeyboardMapping mapping = keyboardMapping(c);
    const xcb_keycode_t control = modifierKey(modifierKeys, perModifier, controlMapIndex, mapping, keysymControlL);
    const xcb_keycode_t shift = chord == PasteChord::controlShiftV
                                    ? modifierKey(modifierKeys, perModifier, shiftMapIndex, mapping, keysymShiftL)
                                    : 0;
    const xcb_keycode_t v = mapping.find(keysymV);
    if (!control || !v || (chord == PasteChord::controlShiftV && !shift)) return Result::eventsUnavailable;

    // Let go of every modifier still down, or the target would see, for
    // example, Shift+Ctrl+V.
    for (int i = 0; i < 8 * perModifier; ++i) {
        const xcb_keycode_t key = modifierKeys[i];
        if (key && (keymap->keys[key / 8] & (1 << (key % 8)))) fakeKey(c, XCB_KEY_RELEASE, key);
    }
    fakeKey(c, XCB_KEY_PRESS, control);
    if (shift) fakeKey(c, XCB_KEY_PRESS, shift);
    fakeKey(c, XCB_KEY_PRESS, v);
    fakeKey(c, XCB_KEY_RELEASE, v);
    if (shift) fakeKey(c, XCB_KEY_RELEASE, shift);
    fakeKey(c, XCB_KEY_RELEASE, control);
    m_x.sync();
    return Result::sent;
}
