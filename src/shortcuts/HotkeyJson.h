#pragma once

#include "shortcuts/Hotkey.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The stored form of the shortcut map: a compact UTF-8 JSON object with one member per entry,
// each {"key":"…","command":…,"option":…,"control":…,"shift":…} with its members in that order.
// The actions come first, in their declared order, then any other entries by name.
QByteArray encodeHotkeys(const QMap<QString, Hotkey> &hotkeys);

// The map held by `json`, or none unless it is an object whose every member is an object with a
// string "key" and the four booleans (in any order; other members are ignored).
std::optional<QMap<QString, Hotkey>> decodeHotkeys(const QByteArray &json);
