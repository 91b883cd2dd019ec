#pragma once

#include "shortcuts/Hotkey.h"

#include <QKeySequence>

// The keyboard shortcut a control gets for a hot key: the hot key's first character, lower-cased,
// with Ctrl for `command`, Alt for `option`, Meta (Super) for `control` and Shift for `shift`.
// An empty key gives an empty sequence: the control gets no shortcut.
QKeySequence applyShortcut(const Hotkey &hotkey);
