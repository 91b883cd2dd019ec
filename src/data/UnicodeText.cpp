/*
 * Treats text as whole user-perceived characters instead of UTF-16 units. isCharacterBoundary
 * decides where a character may begin or end, and searching, splitting, trimming and the prefix
 * test accept a position only after asking it. Case mapping and composition first check the range
 * of the code points, so that plain text takes a short path and the rest goes to ICU or Qt. The
 * functions share no state, and the views that come out of split and trimmed point into the
 * caller's text, which must outlive them.
 */
#include "data/UnicodeText.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <vector>

namespace unicodetext {
namespace {

// Below U+0300 no code point joins its neighbour into one character, except CR followed by LF.
constexpr char16_t firstJoining = 0x0300;

// Reads the units on both sides of `pos`, so `pos` must lie strictly inside the text;
// isCharacterBoundary has dealt with both ends before it calls this. False only means undecided:
// "e" before U+0301 still needs the boundary finder.
bool isPlainPair(QStringView text, qsizetype pos) {
    const char16_t before = text[pos - 1].unicode();
    const char16_t after = text[pos].unicode();
    return before < firstJoining && after < firstJoining && !(before == u'\r' && after == u'\n');
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isBelow(QStringView text, char16_t limit) {
    return std::all_of(text.begin(), text.end(), [limit](QChar c) { return c.unicode() < limit; });
}

// Full lower-casing of a Latin-1 text: only A-Z and U+00C0-U+00DE (but U+00D7) change, each to
// the one character 0x20 above it.
QString latin1Lower(const QString &text) {
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        // U+00C9 becomes U+00E9, for example, while U+00D7, the multiplication sign, has no case
        // and stays.
        if ((u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = QChar(char16_t(u + 0x20));
    }
    return result;
}

// Code points of one character, decoded from UTF-16.
template <typename Visit> bool allCodePoints(QStringView text, Visit belongs) {
    // A surrogate without its partner is passed on as a code point of its own. An empty text
    // yields true, which is why consistsOf tests for emptiness itself.
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        if (!belongs(c))
            return false;
    }
    return true;
}

using CaseMapping = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, const char *,
                                UErrorCode *);

QString mapCase(const QString &text, CaseMapping mapping) {
    if (text.isEmpty())
        return text;
    // The empty locale passed below is ICU's root locale, so the mapping doesn't vary with the
    // user's language; a null one would mean the system default.
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    QString result(text.size() + 8, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = mapping(reinterpret_cast<UChar *>(result.data()), int32_t(result.size()),
                             source, int32_t(text.size()), "", &error);
    // On overflow ICU still reports the full length needed, so a second call is enough. Ten U+00DF
    // in upper case need 20 units but the first buffer has 18. The error must be reset first,
    // since ICU functions return at once when handed a failure.
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        error = U_ZERO_ERROR;
        length = mapping(reinterpret_cast<UChar *>(result.data()), int32_t(result.size()), source,
                         int32_t(text.size()), "", &error);
    }
    if (U_FAILURE(error))
        return text;
    result.resize(length);
    return result;
}

} // namespace

// The tab is named separately because Unicode classes it as a control character, not as a space
// separator; the no-break space U+00A0 is a separator and counts.
bool isSpace(char32_t c) {
    return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhiteSpace(char32_t c) {
    return isSpace(c) || isLineBreak(c);
}

bool isCharacterBoundary(QStringView text, qsizetype pos) {
    // Both ends are boundaries, also in an empty text, where they coincide; positions outside the
    // text are not.
    if (pos <= 0 || pos >= text.size())
        return pos == 0 || pos == text.size();
    if (isPlainPair(text, pos))
        return true;
    // Grapheme rules look only a little way around a position; a window keeps this cheap on
    // long texts.
    constexpr qsizetype reach = 64;
    // The window must not begin or end inside a surrogate pair, so each edge moves out by one unit
    // where it would.
    qsizetype start = std::max<qsizetype>(0, pos - reach);
    if (start > 0 && text[start].isLowSurrogate())
        --start;
    qsizetype end = std::min(text.size(), pos + reach);
    if (end < text.size() && text[end].isLowSurrogate())
        ++end;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data() + start,
                               qsizetype(end - start));
    finder.setPosition(pos - start);
    return finder.isAtBoundary();
}

qsizetype nextCharacterEnd(QStringView text, qsizetype pos) {
    qsizetype end = pos + 1;
    while (end < text.size() && !isCharacterBoundary(text, end))
        ++end;
    // The clamp matters when `pos` is already the end of the text, where `pos + 1` would lie
    // beyond it.
    return std::min(end, text.size());
}

bool consistsOf(QStringView text, bool (*belongs)(char32_t)) {
    return !text.isEmpty() && allCodePoints(text, belongs);
}

// With "a,,b" and a comma, KeepEmptyParts gives "a", "" and "b", otherwise "a" and "b". A
// separator that carries a combining mark is a different character and doesn't split.
QList<QStringView> split(QStringView text, QChar separator, Qt::SplitBehavior behavior) {
    QList<QStringView> pieces;
    qsizetype start = 0;
    const auto add = [&](qsizetype end) {
        if (end > start || behavior == Qt::KeepEmptyParts)
            pieces.append(text.sliced(start, end - start));
    };
    for (qsizetype at = indexOf(text, QStringView(&separator, 1)); at >= 0;
         at = indexOf(text, QStringView(&separator, 1), at + 1)) {
        add(at);
        start = at + 1;
    }
    add(text.size());
    return pieces;
}

// Drops a character only if all its code points belong, so a space carrying a combining accent
// stays. When everything belongs, the first loop reaches the end and the result is empty.
QStringView trimmed(QStringView text, bool (*belongs)(char32_t)) {
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = nextCharacterEnd(text, start);
        if (!allCodePoints(text.sliced(start, end - start), belongs))
            break;
        start = end;
    }
    qsizetype end = text.size();
    while (end > start) {
        qsizetype begin = end - 1;
        while (begin > start && !isCharacterBoundary(text, begin))
            --begin;
        if (!allCodePoints(text.sliced(begin, end - begin), belongs))
            break;
        end = begin;
    }
    return text.sliced(start, end - start);
}

qsizetype indexOf(QStringView haystack, QStringView needle, qsizetype from) {
    for (qsizetype at = haystack.indexOf(needle, from); at >= 0;
         at = haystack.indexOf(needle, at + 1)) {
        // A match that cuts through a character is passed over: looking for "e" in "e", U+0301,
        // "e" skips position 0 and returns 2.
        if (isCharacterBoundary(haystack, at) && isCharacterBoundary(haystack, at + needle.size()))
            return at;
    }
    return -1;
}

bool startsWith(QStringView text, QStringView prefix) {
    return text.startsWith(prefix) && isCharacterBoundary(text, prefix.size());
}

QString normalized(const QString &text) {
    // Nothing below U+0300 decomposes or combines with what precedes it.
    return isBelow(text, firstJoining) ? text : text.normalized(QString::NormalizationForm_C);
}

bool equivalent(const QString &a, const QString &b) {
    if (a == b)
        return true;
    // Composition leaves ASCII alone, so two different ASCII texts cannot be equivalent.
    if (isAscii(a) && isAscii(b))
        return false;
    return normalized(a) == normalized(b);
}

QString toLower(const QString &text) {
    if (isBelow(text, 0x100))
        return latin1Lower(text);
    return mapCase(text, u_strToLower);
}

QString toUpper(const QString &text) {
    // The short path stops at ASCII, not Latin-1 as in toLower, because upper-casing can leave
    // Latin-1 or grow: U+00FF becomes U+0178 and U+00DF becomes "SS".
    return isAscii(text) ? text.toUpper() : mapCase(text, u_strToUpper);
}

} // namespace unicodetext
