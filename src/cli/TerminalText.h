#pragma once

#include <QByteArray>
#include <QString>

// Text from notes made safe to print on a terminal, where control characters are commands: ESC
// starts escape sequences (clearing the screen, writing the clipboard with OSC 52), and so do
// the C1 controls (U+009B is a one-character CSI).
namespace cli {

// The placeholder printed in place of a control character.
inline constexpr char16_t controlPlaceholder = u'\uFFFD';

// `text` as one printable line: the white-space controls and line breaks (tab, line feed,
// vertical tab, form feed, carriage return, U+0085, U+2028, U+2029) become a space, so that a
// title keeps its word gaps but never starts a new output line; every other C0 control (NUL and
// ESC included), DEL and every other C1 control becomes U+FFFD.
QString terminalSafe(const QString &text);

// The number of terminal cells `text` (a terminalSafe line) takes: two for a character that is
// East Asian wide or full-width or shown as an emoji (a ZWJ sequence, a flag), none for one that
// is only combining marks or format characters, one for any other.
qsizetype displayWidth(const QString &text);

// JSON text as written by a JSON writer, with DEL and the C1 controls, which JSON leaves raw,
// written as \u escapes too (the writer already escapes the C0 controls). Reads back as the same
// values.
QByteArray withControlsEscaped(const QByteArray &json);

} // namespace cli
