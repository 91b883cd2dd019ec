/*
 * Cleans text for the terminal, measures it in cells and escapes raw controls in JSON. Measuring
 * goes character by character as a reader sees them, while cleaning and escaping work on single
 * UTF-16 units and bytes.
 */
#include "cli/TerminalText.h"

#include "story/UnicodeText.h"

#include <unicode/uchar.h>

namespace cli {
namespace {

bool breaksLine(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 ||
           c == 0x2028 || c == 0x2029;
}

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// The first code point decides for the whole character, so "e" with a combining accent takes 1
// cell; U+FE0F anywhere in it asks for the emoji form and makes it 2. The wide tests come before
// the zero-width categories. `character` must not be empty.
qsizetype characterWidth(QStringView character) {
    const char32_t first = character.size() > 1 && character.at(0).isHighSurrogate()
                               ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                               : character.at(0).unicode();
    const int eastAsian = u_getIntPropertyValue(UChar32(first), UCHAR_EAST_ASIAN_WIDTH);
    if (eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH ||
        u_hasBinaryProperty(UChar32(first), UCHAR_EMOJI_PRESENTATION) ||
        u_hasBinaryProperty(UChar32(first), UCHAR_REGIONAL_INDICATOR) ||
        character.contains(QChar(0xfe0f)))
        return 2;
    const auto category = u_charType(UChar32(first));
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR)
        return 0;
    return 1;
}

} // namespace

qsizetype displayWidth(const QString &text) {
    qsizetype width = 0;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = unicodetext::nextCharacterEnd(text, start);
        width += characterWidth(QStringView(text).sliced(start, end - start));
        start = end;
    }
    return width;
}

QString terminalSafe(const QString &text) {
    QString safe = text;
    // Replaces one unit by one, so the length stays the same; surrogates match neither test and
    // pairs stay whole. Line breaks must be tested first, as isControl() matches most of them too.
    for (QChar &c : safe) {
        if (breaksLine(c.unicode()))
            c = u' ';
        else if (isControl(c.unicode()))
            c = controlPlaceholder;
    }
    return safe;
}

QByteArray withControlsEscaped(const QByteArray &json) {
    static constexpr char hex[] = "0123456789abcdef";
    QByteArray escaped;
    escaped.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json.at(i));
        // In UTF-8, U+0080..U+009F are 0xC2 followed by 0x80..0x9F; 0xC2 only ever leads.
        const bool c1 = byte == 0xc2 && i + 1 < json.size() &&
                        static_cast<unsigned char>(json.at(i + 1)) <= 0x9f &&
                        static_cast<unsigned char>(json.at(i + 1)) >= 0x80;
        if (byte == 0x7f || c1) {
            const unsigned char code = c1 ? static_cast<unsigned char>(json.at(++i)) : byte;
            escaped += "\\u00";
            escaped += hex[code >> 4];
            escaped += hex[code & 0xf];
        } else {
            escaped += static_cast<char>(byte);
        }
    }
    return escaped;
}

} // namespace cli
