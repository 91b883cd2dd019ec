#pragma once

#include <QString>
#include <QStringDecoder>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

// Helpers shared by the fuzz targets: texts taken from the input, and a failed property that
// stops the run so that libFuzzer keeps the input that broke it.
namespace fuzztext {

// UTF-8 bytes as text, byte for byte: ill-formed bytes become U+FFFD and a leading U+FEFF is
// kept (QString::fromUtf8 drops it).
inline QString fromUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The next text of the input as UTF-8. A backslash followed by another byte ends it.
inline QString nextText(FuzzedDataProvider &input) {
    const std::string bytes = input.ConsumeRandomLengthString();
    return fromUtf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

inline void require(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace fuzztext
