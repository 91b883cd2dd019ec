#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The text conventions every story rule follows: a character is an extended grapheme cluster;
// comparisons are exact and case-sensitive, with canonically equivalent sequences equal.
namespace unicodetext {

// Unicode space separators and the tab.
bool isSpace(char32_t c);
// Line feed, vertical tab, form feed, carriage return, U+0085, U+2028, U+2029.
bool isLineBreak(char32_t c);
// The spaces and the line breaks.
bool isWhiteSpace(char32_t c);

// Whether a character ends between the code points `before` and `after` whatever stands around
// them. The rules that join code points across a distance (emoji sequences, flags, conjuncts)
// never reach back over such a break, so the characters from there on are those of a text that
// starts there: a stretch between two of them segments as it does within the whole text.
bool isSureBreak(char32_t before, char32_t after);

// The character boundaries of `text` segmented on its own, from 0 to its size.
std::vector<qsizetype> segmentation(QStringView text);

// The character boundaries (extended grapheme clusters, by ICU's rules) of one text, found a
// stretch at a time: a question segments the stretch between the sure breaks around its position
// and answers later questions within that stretch from what it found. Questions that move
// forward through the text thus segment each part of it once, however long a run of flags or
// joined marks is.
class CharacterBoundaries {
public:
    explicit CharacterBoundaries(QStringView text) : m_text(text) {}

    // Whether `pos` falls between two characters: the answer a segmentation of the whole text
    // gives.
    bool isBoundary(qsizetype pos);
    // The end of the character that starts at `pos`.
    qsizetype nextEnd(qsizetype pos);

private:
    void segmentAround(qsizetype pos);

    QStringView m_text;
    // The stretch segmented last and its boundaries, both of its ends included.
    qsizetype m_begin = 0;
    qsizetype m_end = -1;
    std::vector<qsizetype> m_boundaries;
};

// Whether `pos` falls between two characters of `text`; see CharacterBoundaries.
bool isCharacterBoundary(QStringView text, qsizetype pos);
// The end of the character that starts at `pos`.
qsizetype nextCharacterEnd(QStringView text, qsizetype pos);

// Whether every code point of `text` is accepted by `belongs` (false for an empty text).
bool consistsOf(QStringView text, bool (*belongs)(char32_t));

// Splits at every occurrence of `separator` that is a character of its own.
QList<QStringView> split(QStringView text, QChar separator, Qt::SplitBehavior behavior);

// Removes from both ends every character made only of code points that `belongs` accepts.
QStringView trimmed(QStringView text, bool (*belongs)(char32_t));
inline QStringView trimmedSpaces(QStringView text) {
    return trimmed(text, isSpace);
}
inline QStringView trimmedWhiteSpace(QStringView text) {
    return trimmed(text, isWhiteSpace);
}

// The first place at or after `from` where `needle` occurs in `haystack` as a whole run of
// characters (both ends on character boundaries), or -1. Code units are compared as they are:
// callers pass texts in the same normalisation form (an ASCII needle needs none).
qsizetype indexOf(QStringView haystack, QStringView needle, qsizetype from = 0);
inline bool contains(QStringView haystack, QStringView needle) {
    return indexOf(haystack, needle) >= 0;
}
// Whether `text` begins with the characters of `prefix`.
bool startsWith(QStringView text, QStringView prefix);

// One line of a text and the line ending after it: a carriage return and line feed, a line feed,
// or nothing for the last line.
struct Line {
    QStringView content;
    QStringView ending;
};
// The lines of `text`, split at every line feed; a carriage return just before a line feed is
// part of the line ending. An empty text is one empty line.
QList<Line> lines(QStringView text);

// The run of "#" characters (Markdown heading marks) at the start of `line`.
QStringView leadingHeadingMarks(QStringView line);

// Where `needle` (lower-cased and composed) first occurs at or after `from` as a whole run of
// characters in the lower-cased, canonically composed form of `text`, or -1: the answer of
// `indexOf(normalized(toLower(text)), needle, from)` without making that copy. It is decided
// from the plain code points, those that are their own lower case or lower-case to one code
// unit, never compose nor reorder, and form a character of their own beside one another (Latin-1
// and most of the general punctuation), so positions in both forms agree. Gives none when the
// text holds another code point before an occurrence is found; the caller then searches the
// lower-cased, composed copy. The code points before `from` must be plain, as they are before
// any position this function gave.
std::optional<qsizetype> indexInLowerCase(QStringView text, QStringView needle, qsizetype from = 0);

// What searches compare: the full lower case, canonically composed, with every final sigma as a
// sigma. Lower-casing makes a capital sigma final at the end of a word, so a query typed in
// capitals ("ΜΕΣ", lower-cased "μες") would otherwise miss the longer word ("μεσα").
QString searchForm(const QString &text);

// Canonical composition (NFC).
QString normalized(const QString &text);
// Equality up to canonical equivalence.
bool equivalent(const QString &a, const QString &b);
// Full Unicode lower- and upper-case mappings, independent of the user's language.
QString toLower(const QString &text);
QString toUpper(const QString &text);

} // namespace unicodetext
