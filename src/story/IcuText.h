#pragma once

#include <QString>

#include <unicode/unistr.h>

// An ICU text as a QString: both hold UTF-16 code units.
inline QString fromIcu(const icu::UnicodeString &text) {
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
