#pragma once

#include <QByteArrayView>
#include <QString>

#include <unicode/normalizer2.h>
#include <unicode/ustring.h>

#include <optional>

// What ICU makes of a whole text at once, which the text forms' shortcuts must match: the tests
// and the fuzz targets compare with these. None when ICU reports an error.
namespace icureference {

// The bytes decoded as UTF-8, one U+FFFD for each maximal ill-formed subsequence.
inline std::optional<QString> decoded(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(reinterpret_cast<UChar *>(text.data()), int32_t(text.size()), &length,
                         bytes.data(), int32_t(bytes.size()), 0xFFFD, nullptr, &error);
    if (U_FAILURE(error))
        return std::nullopt;
    text.resize(length);
    return text;
}

// The full lower case, independent of any language.
inline std::optional<QString> lowerCase(const QString &text) {
    QString lowered(text.size() * 3 + 1, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = u_strToLower(
        reinterpret_cast<UChar *>(lowered.data()), int32_t(lowered.size()),
        reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), "", &error);
    if (U_FAILURE(error))
        return std::nullopt;
    lowered.resize(length);
    return lowered;
}

// The canonical composition (NFC).
inline std::optional<QString> composed(const QString &text) {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2 *composition = icu::Normalizer2::getNFCInstance(error);
    if (U_FAILURE(error))
        return std::nullopt;
    const icu::UnicodeString result = composition->normalize(
        icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()),
                           int32_t(text.size())),
        error);
    if (U_FAILURE(error))
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(result.getBuffer()), result.length());
}

} // namespace icureference
