#pragma once

#include <QString>

// Whether a stored combination's key can be pressed: exactly one character (grapheme cluster)
// whose first code point names a key, that is, a printable character other than white space. An
// empty key, several characters, a control character or an unassigned code point cannot.
bool isUsableKey(const QString &key);
