#include "story/Utf8Decoding.h"

#include <QStringDecoder>

#include <unicode/ustring.h>

#include <bit>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Writes the run of ASCII bytes that starts at `in` as code units to `out`, up to a block of
// them; the number written. `out` has room for `size` code units.
qsizetype widenAscii(const unsigned char *in, qsizetype size, char16_t *out) {
#if defined(__SSE2__)
    if (size >= 16) {
        // The whole block is widened; what follows the run is overwritten after.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        const auto beyondAscii = unsigned(_mm_movemask_epi8(bytes));
        return beyondAscii == 0 ? 16 : std::countr_zero(beyondAscii);
    }
#endif
    qsizetype done = 0;
    for (; done < size && in[done] < 0x80; ++done)
        out[done] = in[done];
    return done;
}

// Well-formed UTF-8 decoded into `out`, which has room for one code unit per byte (no sequence
// gives more code units than it has bytes); the number of code units written. None at the first
// byte that is no part of well-formed UTF-8, and for bytes that begin with a byte order mark
// (which Qt's decoder drops).
std::optional<qsizetype> decodeWellFormed(QByteArrayView bytes, char16_t *out) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    qsizetype i = 0;
    char16_t *const start = out;
    while (i < size) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            const qsizetype ascii = widenAscii(in + i, size - i, out);
            i += ascii;
            out += ascii;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            if (i + 1 >= size || !isContinuation(in[i + 1]))
                return std::nullopt;
            *out++ = char16_t((lead & 0x1F) << 6 | (in[i + 1] & 0x3F));
            i += 2;
        } else if ((lead & 0xF0) == 0xE0) {
            if (i + 2 >= size || !isContinuation(in[i + 1]) || !isContinuation(in[i + 2]))
                return std::nullopt;
            const char32_t c = char32_t(lead & 0x0F) << 12 | char32_t(in[i + 1] & 0x3F) << 6 |
                               char32_t(in[i + 2] & 0x3F);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
                return std::nullopt;
            *out++ = char16_t(c);
            i += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            if (i + 3 >= size || !isContinuation(in[i + 1]) || !isContinuation(in[i + 2]) ||
                !isContinuation(in[i + 3]))
                return std::nullopt;
            const char32_t c = char32_t(lead & 0x07) << 18 | char32_t(in[i + 1] & 0x3F) << 12 |
                               char32_t(in[i + 2] & 0x3F) << 6 | char32_t(in[i + 3] & 0x3F);
            if (c < 0x10000 || c > 0x10FFFF)
                return std::nullopt;
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return out - start;
}

// Qt's decoder replaces a cut-off sequence byte by byte; ICU's replaces each maximal ill-formed
// subsequence. Valid UTF-8 decodes the same in both, and faster in Qt's.
void decodeInvalid(QString &text, QByteArrayView bytes) {
    text.resize(bytes.size());
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(reinterpret_cast<UChar *>(text.data()), int32_t(text.size()), &length,
                         bytes.data(), int32_t(bytes.size()), 0xFFFD, nullptr, &error);
    text.resize(U_SUCCESS(error) ? length : 0);
}

} // namespace

void decodeUtf8Into(QString &text, QByteArrayView bytes) {
    text.resize(bytes.size());
    if (const std::optional<qsizetype> length =
            decodeWellFormed(bytes, reinterpret_cast<char16_t *>(text.data()))) {
        text.resize(*length);
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar *end = decoder.appendToBuffer(text.data(), bytes);
    text.resize(end - text.constData());
    // A replacement character is either in the bytes or stands for bytes that are no UTF-8.
    if (QStringView(text).contains(QChar::ReplacementCharacter) && !bytes.isValidUtf8())
        decodeInvalid(text, bytes);
}

void appendUtf8(QString &text, QByteArrayView bytes) {
    const qsizetype before = text.size();
    text.resize(before + bytes.size());
    if (const std::optional<qsizetype> length =
            decodeWellFormed(bytes, reinterpret_cast<char16_t *>(text.data()) + before)) {
        text.resize(before + *length);
        return;
    }
    text.resize(before);
    text.append(decodeUtf8(bytes));
}

QString decodeUtf8(QByteArrayView bytes) {
    QString text;
    decodeUtf8Into(text, bytes);
    return text;
}
