#include "story/SearchFormStretches.h"

#include "story/UnicodeText.h"
#include "story/Utf8Decoding.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace unicodetext {
namespace {

constexpr qsizetype longestStretch = 64 * 1024;

// The end of the stretch that starts at `begin`: the first space at least `stretch` bytes on
// whose byte before is ASCII, or the end of the text.
qsizetype stretchEnd(QByteArrayView utf8, qsizetype begin, qsizetype stretch) {
    const qsizetype size = utf8.size();
    for (qsizetype at = begin + std::max<qsizetype>(stretch, 1); at < size; ++at) {
        const auto *space =
            static_cast<const char *>(std::memchr(utf8.data() + at, ' ', size_t(size - at)));
        if (!space)
            break;
        at = space - utf8.data();
        if (static_cast<unsigned char>(utf8[at - 1]) < 0x80)
            return at;
    }
    return size;
}

} // namespace

bool searchFormContains(QByteArrayView utf8, const QString &query, qsizetype stretch) {
    // Plain text is searched as it stands: its first stretch, then the whole of it, decoded
    // once, from where an occurrence could reach past the first stretch.
    const qsizetype firstEnd = stretchEnd(utf8, 0, stretch);
    QString piece = decodeUtf8(utf8.first(firstEnd));
    if (const std::optional<qsizetype> at = indexInLowerCase(piece, query)) {
        if (*at >= 0 || firstEnd == utf8.size())
            return *at >= 0;
        const qsizetype firstSize = piece.size();
        appendUtf8(piece, utf8.sliced(firstEnd));
        if (const std::optional<qsizetype> later = indexInLowerCase(
                piece, query, std::max<qsizetype>(0, firstSize - query.size() + 1)))
            return *later >= 0;
        piece.truncate(firstSize);
    }
    // The search form a stretch at a time. Whether a place in it falls between two characters
    // is decided before the next sure break, and a stretch's end is one, so what was searched
    // stays decided: each stretch is searched from where an occurrence could reach into it.
    QString form;
    for (qsizetype begin = 0; begin < utf8.size();) {
        const qsizetype end = begin == 0 ? firstEnd : stretchEnd(utf8, begin, stretch);
        // Each stretch twice as long as the last, up to a limit: few stretches in a long text.
        stretch = std::min(2 * stretch, std::max(stretch, longestStretch));
        if (begin > 0)
            decodeUtf8Into(piece, utf8.sliced(begin, end - begin));
        const qsizetype searched = form.size();
        form += searchForm(piece);
        if (indexOf(form, query, std::max<qsizetype>(0, searched - query.size() + 1)) >= 0)
            return true;
        begin = end;
    }
    return query.isEmpty();
}

} // namespace unicodetext
