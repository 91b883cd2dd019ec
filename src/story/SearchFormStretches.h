#pragma once

#include <QByteArrayView>
#include <QString>

namespace unicodetext {

// Whether the search form of the text whose UTF-8 bytes are `utf8` holds `query` (a search form)
// as a whole run of characters: `contains(searchForm(decodeUtf8(utf8)), query)`, found without
// making the whole search form when the query occurs early. Plain text (see indexInLowerCase)
// is searched as it stands. Other text is decoded and put in search form a stretch at a time,
// the first of about `stretch` bytes and each next one twice as long up to 64 KB, each searched
// as it comes, so that an early occurrence is found early; a stretch ends before a space that
// follows an ASCII character, where no character, case mapping or composition reaches across,
// so that the forms of the stretches, one after another, are the form of the text.
bool searchFormContains(QByteArrayView utf8, const QString &query, qsizetype stretch = 1024);

} // namespace unicodetext
