#pragma once

#include "shortcuts/Hotkey.h"

#include <QString>

namespace testsupport {

// The key `key` with the modifiers that are set.
inline Hotkey combination(const QString &key, bool command, bool option, bool control, bool shift) {
    Hotkey hotkey;
    hotkey.key = key;
    hotkey.command = command;
    hotkey.option = option;
    hotkey.control = control;
    hotkey.shift = shift;
    return hotkey;
}

} // namespace testsupport
