// Decoding, composition, lower-casing and search forms, which take shortcuts of their own, against
// the same to the whole text: any bytes decode as ICU decodes them, and any text composes,
// lower-cases and composes again as ICU composes and lower-cases it.

#include "FuzzText.h"

#include "story/UnicodeText.h"
#include "story/Utf8Decoding.h"
#include "support/IcuReference.h"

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
    return 0;
}
