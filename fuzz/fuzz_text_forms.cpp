// Decoding, lower-casing and search forms, which take shortcuts of their own, against ICU doing
// the same to the whole text: any bytes decode as ICU decodes them, and any text lower-cases and
// composes as ICU lower-cases and composes it.

#include "FuzzText.h"

#include "story/UnicodeText.h"
#include "story/Utf8Decoding.h"

#include <unicode/normalizer2.h>
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>

using fuzztext::require;

namespace {

QString decodedByIcu(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(reinterpret_cast<UChar *>(text.data()), int32_t(text.size()), &length,
                         bytes.data(), int32_t(bytes.size()), 0xFFFD, nullptr, &error);
    require(U_SUCCESS(error));
    text.resize(length);
    return text;
}

QString lowerCaseByIcu(const QString &text) {
    QString lowered(text.size() * 3 + 1, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = u_strToLower(
        reinterpret_cast<UChar *>(lowered.data()), int32_t(lowered.size()),
        reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), "", &error);
    require(U_SUCCESS(error));
    lowered.resize(length);
    return lowered;
}

QString composedByIcu(const QString &text) {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2 *composition = icu::Normalizer2::getNFCInstance(error);
    const icu::UnicodeString composed = composition->normalize(
        icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()),
                           int32_t(text.size())),
        error);
    require(U_SUCCESS(error));
    return QString(reinterpret_cast<const QChar *>(composed.getBuffer()), composed.length());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A leading byte order mark is dropped by the decoder, as Qt's does.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        require(decodeUtf8(bytes) == decodedByIcu(bytes));
    const QString text = fuzztext::fromUtf8(bytes);
    const QString lowered = lowerCaseByIcu(text);
    require(unicodetext::toLower(text) == lowered);
    QString form = composedByIcu(lowered);
    form.replace(QChar(0x03C2), QChar(0x03C3));
    require(unicodetext::searchForm(text) == form);
    return 0;
}
