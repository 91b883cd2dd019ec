// Decoding, composition, lower-casing and search forms, which take shortcuts of their own, against
// the same to the whole text: any bytes decode as ICU decodes them, any text composes,
// lower-cases and composes again as ICU composes and lower-cases it, and a search of the bytes a
// stretch at a time finds what their whole search form holds.

#include "FuzzText.h"

#include "story/SearchFormStretches.h"
#include "story/UnicodeText.h"
#include "story/Utf8Decoding.h"
#include "support/IcuReference.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

using fuzztext::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A leading byte order mark is dropped by the decoder, as Qt's does.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        require(std::optional(decodeUtf8(bytes)) == icureference::decoded(bytes));
    const QString text = fuzztext::fromUtf8(bytes);
    require(std::optional(unicodetext::normalized(text)) == icureference::composed(text));
    const std::optional<QString> lowered = icureference::lowerCase(text);
    require(lowered && unicodetext::toLower(text) == *lowered);
    const std::optional<QString> composed = icureference::composed(*lowered);
    require(composed.has_value());
    QString form = *composed;
    form.replace(QChar(0x03C2), QChar(0x03C3));
    require(unicodetext::searchForm(text) == form);
    // The search a stretch at a time finds what the whole form of the decoded bytes holds: a
    // piece of that form, and the same piece in search form.
    const QString whole = unicodetext::searchForm(decodeUtf8(bytes));
    if (!whole.isEmpty()) {
        const QString piece =
            whole.sliced(whole.size() / 3, std::min<qsizetype>(8, whole.size() / 2 + 1));
        for (const QString &query : {piece, unicodetext::searchForm(piece)}) {
            const bool holds = unicodetext::contains(whole, query);
            require(unicodetext::searchFormContains(bytes, query, 1) == holds);
            require(unicodetext::searchFormContains(bytes, query) == holds);
        }
    }
    return 0;
}
