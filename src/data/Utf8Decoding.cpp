#include "data/Utf8Decoding.h"

#include <QStringDecoder>

#include <unicode/ustring.h>

namespace {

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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text.resize(bytes.size());
    const QChar *end = decoder.appendToBuffer(text.data(), bytes);
    text.resize(end - text.constData());
    // A replacement character is either in the bytes or stands for bytes that are no UTF-8.
    if (QStringView(text).contains(QChar::ReplacementCharacter) && !bytes.isValidUtf8())
        decodeInvalid(text, bytes);
}

QString decodeUtf8(QByteArrayView bytes) {
    QString text;
    decodeUtf8Into(text, bytes);
    return text;
}
