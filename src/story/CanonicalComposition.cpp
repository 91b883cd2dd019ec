#include "story/CanonicalComposition.h"

#include "story/IcuText.h"

#include <QChar>
#include <QStringView>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <vector>

namespace composition {
namespace {

const icu::Normalizer2 *icuComposition() {
    static const icu::Normalizer2 *const instance = [] {
        UErrorCode error = U_ZERO_ERROR;
        const icu::Normalizer2 *made = icu::Normalizer2::getNFCInstance(error);
        return U_SUCCESS(error) ? made : nullptr;
    }();
    return instance;
}

// What ICU's composition data say of `c`.
Kind kindFromIcu(const icu::Normalizer2 &nfc, char32_t c) {
    const auto code = UChar32(c);
    const auto check =
        UNormalizationCheckResult(u_getIntPropertyValue(code, UCHAR_NFC_QUICK_CHECK));
    const auto combiningClass = std::uint8_t(nfc.getCombiningClass(code));
    icu::UnicodeString decomposition;
    const bool decomposes = nfc.getRawDecomposition(code, decomposition);
    if (combiningClass == 0) {
        if (check == UNORM_YES && nfc.hasBoundaryBefore(code))
            return {decomposes ? Role::precomposedStarter : Role::starter, 0};
        return {};
    }
    if (decomposes || check == UNORM_NO)
        return {};
    return {check == UNORM_YES ? Role::mark : Role::composingMark, combiningClass};
}

// A kind in one code unit: the role above the combining class. The starters come first.
using Entry = std::uint16_t;

constexpr Entry entryOf(Kind kind) {
    return Entry(unsigned(kind.role) << 8 | kind.combiningClass);
}

constexpr Kind decoded(Entry entry) {
    return {Role(entry >> 8), std::uint8_t(entry & 0xFF)};
}

constexpr Entry lastStarterEntry = entryOf({Role::precomposedStarter, 0});

// A high surrogate: the kind is the code point's that it starts, or its own when it is alone.
constexpr Entry pairFollows = 0xFFFF;

constexpr char32_t blockSize = 0x100;
constexpr char32_t blocks = 0x110000 / blockSize;

// The kinds of the code units of the Basic Multilingual Plane, and the blocks of 256 code points
// beyond it that hold nothing but plain starters. Only code points that have a combining class,
// are not composed as they stand or decompose can be anything but a plain starter; ICU is asked
// about those alone.
class KindTable {
public:
    KindTable() : m_nfc(icuComposition()) {
        m_entries.fill(entryOf({Role::starter, 0}));
        m_mixedBlocks.set();
        if (!m_nfc) {
            m_entries.fill(entryOf({}));
            return;
        }
        UErrorCode error = U_ZERO_ERROR;
        icu::UnicodeSet closer;
        closer.applyIntPropertyValue(UCHAR_CANONICAL_COMBINING_CLASS, 0, error).complement();
        icu::UnicodeSet notComposed;
        notComposed.applyIntPropertyValue(UCHAR_NFC_QUICK_CHECK, UNORM_YES, error).complement();
        icu::UnicodeSet decomposing;
        decomposing.applyIntPropertyValue(UCHAR_DECOMPOSITION_TYPE, U_DT_CANONICAL, error);
        if (U_FAILURE(error)) {
            m_entries.fill(entryOf({}));
            return;
        }
        closer.addAll(notComposed).addAll(decomposing);
        m_mixedBlocks.reset();
        for (int32_t range = 0; range < closer.getRangeCount(); ++range) {
            const auto first = char32_t(closer.getRangeStart(range));
            const auto last = char32_t(closer.getRangeEnd(range));
            for (char32_t c = first; c <= last && c < 0x10000; ++c)
                m_entries[c] = entryOf(kindFromIcu(*m_nfc, c));
            for (char32_t block = first / blockSize; block <= last / blockSize; ++block)
                m_mixedBlocks.set(block);
        }
        for (char32_t u = 0xD800; u < 0xDC00; ++u)
            m_entries[u] = pairFollows;
    }

    const Entry *entries() const { return m_entries.data(); }

    Kind kindOf(char32_t c) const {
        if (c < 0x10000 && m_entries[c] != pairFollows)
            return decoded(m_entries[c]);
        if (c >= 0x110000 || !m_nfc)
            return {};
        if (!m_mixedBlocks.test(c / blockSize))
            return {Role::starter, 0};
        return kindFromIcu(*m_nfc, c);
    }

    const icu::Normalizer2 *nfc() const { return m_nfc; }

private:
    const icu::Normalizer2 *m_nfc;
    std::array<Entry, 0x10000> m_entries;
    std::bitset<blocks> m_mixedBlocks;
};

const KindTable &kindTable() {
    static const auto table = std::make_unique<const KindTable>();
    return *table;
}

// One code point of a text, its kind and how many code units it takes.
struct CodePoint {
    char32_t value;
    Kind kind;
    qsizetype length;
};

Q_ALWAYS_INLINE CodePoint codePointAt(const KindTable &table, const char16_t *units, qsizetype end,
                                      qsizetype pos) {
    const char16_t u = units[pos];
    const Entry entry = table.entries()[u];
    if (entry != pairFollows)
        return {u, decoded(entry), 1};
    if (pos + 1 < end && QChar::isLowSurrogate(units[pos + 1])) {
        const char32_t c = QChar::surrogateToUcs4(u, units[pos + 1]);
        return {c, table.kindOf(c), 2};
    }
    return {u, table.kindOf(char32_t(u)), 1};
}

bool isStarter(Role role) {
    return role == Role::starter || role == Role::precomposedStarter;
}

// A mark of the segment being composed.
struct Mark {
    char32_t value;
    std::uint8_t combiningClass;
    bool composing;
};
using Marks = std::vector<Mark>;

// The marks in canonical order: by combining class, those of the same class as they came.
void putInCanonicalOrder(Marks &marks) {
    const auto byClass = [](const Mark &a, const Mark &b) {
        return a.combiningClass < b.combiningClass;
    };
    if (marks.size() > 32) {
        std::stable_sort(marks.begin(), marks.end(), byClass);
        return;
    }
    for (size_t i = 1; i < marks.size(); ++i) {
        const Mark mark = marks[i];
        size_t at = i;
        for (; at > 0 && byClass(mark, marks[at - 1]); --at)
            marks[at] = marks[at - 1];
        marks[at] = mark;
    }
}

// The composed text, written as segments that change are met; the text between them is copied
// as it is.
class Composer {
public:
    Composer(const QString &text, const KindTable &table)
        : m_text(text), m_units(reinterpret_cast<const char16_t *>(text.utf16())), m_table(table) {}

    // Composes the segment from `begin` to `end`: a starter and what follows it, or marks at the
    // start of the text. `composing` says whether a mark may combine with the starter,
    // `needsIcu` whether a code point is neither a starter nor a mark.
    void segment(qsizetype begin, qsizetype end, bool composing, bool needsIcu) {
        copyUpTo(begin);
        const CodePoint first = codePointAt(m_table, m_units, end, begin);
        const bool hasStarter = isStarter(first.kind.role);
        if (needsIcu || (composing && first.kind.role == Role::precomposedStarter)) {
            composeWithIcu(begin, end);
        } else {
            m_marks.clear();
            for (qsizetype pos = hasStarter ? begin + first.length : begin; pos < end;) {
                const CodePoint at = codePointAt(m_table, m_units, end, pos);
                m_marks.push_back(
                    {at.value, at.kind.combiningClass, at.kind.role == Role::composingMark});
                pos += at.length;
            }
            putInCanonicalOrder(m_marks);
            if (hasStarter)
                compose(first.value);
            for (const Mark &mark : m_marks)
                write(mark.value);
        }
        m_copied = end;
    }

    QString result() {
        if (m_result.isNull())
            return m_text;
        copyUpTo(m_text.size());
        m_result.resize(m_written);
        return m_result;
    }

private:
    void makeRoom(qsizetype units) {
        if (m_written + units <= m_result.size())
            return;
        m_result.resize(std::max(m_written + units, m_result.size() + m_result.size() / 2));
        m_out = reinterpret_cast<char16_t *>(m_result.data());
    }

    void copyUpTo(qsizetype pos) {
        if (m_result.isNull()) {
            // Composing by hand never lengthens a text; ICU makes room for itself.
            m_result = QString(m_text.size(), Qt::Uninitialized);
            m_out = reinterpret_cast<char16_t *>(m_result.data());
        }
        std::memcpy(m_out + m_written, m_units + m_copied, size_t(pos - m_copied) * 2);
        m_written += pos - m_copied;
        m_copied = pos;
    }

    void write(char32_t c) {
        if (QChar::requiresSurrogates(c)) {
            m_out[m_written++] = QChar::highSurrogate(c);
            m_out[m_written++] = QChar::lowSurrogate(c);
        } else {
            m_out[m_written++] = char16_t(c);
        }
    }

    // Writes the starter, combined with each composing mark that no mark left between them
    // blocks (one of a class as high or higher) where a composite of the two exists, and leaves
    // the other marks in order.
    void compose(char32_t starter) {
        size_t kept = 0;
        for (const Mark &mark : m_marks) {
            if (mark.composing &&
                (kept == 0 || m_marks[kept - 1].combiningClass < mark.combiningClass)) {
                const UChar32 composite =
                    m_table.nfc()->composePair(UChar32(starter), UChar32(mark.value));
                if (composite >= 0) {
                    starter = char32_t(composite);
                    continue;
                }
            }
            m_marks[kept++] = mark;
        }
        m_marks.resize(kept);
        write(starter);
    }

    void composeWithIcu(qsizetype begin, qsizetype end) {
        const QStringView segment = QStringView(m_text).sliced(begin, end - begin);
        QString composed;
        UErrorCode error = U_ZERO_ERROR;
        if (const icu::Normalizer2 *nfc = m_table.nfc()) {
            composed = fromIcu(nfc->normalize(
                icu::UnicodeString(false, reinterpret_cast<const UChar *>(segment.utf16()),
                                   int32_t(segment.size())),
                error));
        }
        if (!m_table.nfc() || U_FAILURE(error))
            composed = segment.toString().normalized(QString::NormalizationForm_C);
        makeRoom(composed.size() + (m_text.size() - end));
        std::memcpy(m_out + m_written, composed.utf16(), size_t(composed.size()) * 2);
        m_written += composed.size();
    }

    const QString &m_text;
    const char16_t *m_units;
    const KindTable &m_table;
    QString m_result;
    char16_t *m_out = nullptr;
    qsizetype m_written = 0;
    qsizetype m_copied = 0;
    Marks m_marks;
};

} // namespace

Kind kindOf(char32_t c) {
    return kindTable().kindOf(c);
}

QString composed(const QString &text) {
    const KindTable &table = kindTable();
    const Entry *entries = table.entries();
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    Composer composer(text, table);
    // The segment being read: where it starts, and what composing it takes.
    qsizetype segmentBegin = 0;
    std::uint8_t lastClass = 0;
    bool changes = false;
    bool composing = false;
    bool needsIcu = false;
    // The segment read ends at `end`, the next starts at `begin`.
    const auto startSegment = [&](qsizetype end, qsizetype begin) {
        if (changes)
            composer.segment(segmentBegin, end, composing, needsIcu);
        segmentBegin = begin;
        lastClass = 0;
        changes = composing = needsIcu = false;
    };
    for (qsizetype pos = 0; pos < size;) {
        // Most code points are starters of the Basic Multilingual Plane: each starts a segment,
        // and only the last of a run may have marks after it.
        const qsizetype run = pos;
        while (pos < size && entries[units[pos]] <= lastStarterEntry)
            ++pos;
        if (pos > run)
            startSegment(run, pos - 1);
        if (pos == size)
            break;
        const CodePoint at = codePointAt(table, units, size, pos);
        switch (at.kind.role) {
        case Role::starter:
        case Role::precomposedStarter:
            startSegment(pos, pos);
            break;
        case Role::mark:
        case Role::composingMark:
            // Marks out of their canonical order, or one that may combine with the starter.
            if (at.kind.combiningClass < lastClass || at.kind.role == Role::composingMark)
                changes = true;
            composing = composing || at.kind.role == Role::composingMark;
            lastClass = at.kind.combiningClass;
            break;
        case Role::other:
            changes = needsIcu = true;
            break;
        }
        pos += at.length;
    }
    if (changes)
        composer.segment(segmentBegin, size, composing, needsIcu);
    return composer.result();
}

} // namespace composition
