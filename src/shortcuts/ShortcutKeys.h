#pragma once

#include "shortcuts/Hotkey.h"

#include <QKeySequence>
#include <QString>
#include <Qt>

#include <optional>

// How a key press becomes a recorded combination, and how a combination reads on this platform.
namespace shortcutkeys {

// The combination a key press records: the key is the lower-cased first character the press
// produced with Shift applied (Shift+1 gives "!"), the modifiers come from the event (Ctrl is
// `command`, Alt `option`, Meta `control`, Shift `shift`). `qtKey` is the event's key code and
// `text` its text; `text` stands in for key codes that are not characters (Delete, Tab,
// Return). No combination when the press produced no character, or one that a stored
// combination cannot hold (white space, a control character such as Backspace or Delete).
std::optional<Hotkey> hotkeyFromKeyPress(int qtKey, const QString &text,
                                         Qt::KeyboardModifiers modifiers);

// The shortcut a control gets for a combination: the key of its first character (its upper-case
// form, as Qt names character keys; "\x7f" is Delete) with Ctrl for `command`, Alt for
// `option`, Meta (Super) for `control` and Shift for `shift`. A combination without a key gives
// an empty sequence: the control gets no shortcut.
QKeySequence keySequence(const Hotkey &hotkey);

// The combination in the platform's own words, e.g. "Ctrl+Alt+N", "Super+Shift+K".
QString nativeText(const Hotkey &hotkey);

} // namespace shortcutkeys
