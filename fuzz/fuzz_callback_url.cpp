// The requests handed to Bear: whatever the values hold, reading the URL back gives every name
// and value exactly, in order, and nothing else.

#include "FuzzText.h"

#include "bear/BearService.h"

#include <QUrl>
#include <QUrlQuery>

#include <cstddef>
#include <cstdint>

using fuzztext::require;
using Items = QList<std::pair<QString, QString>>;

namespace {

// The query read back the plain way: split at "&", then at the first "=", then percent-decoded
// byte for byte.
Items decodedQuery(const QByteArray &query) {
    Items items;
    for (const QByteArray &item : query.split('&')) {
        const qsizetype equals = item.indexOf('=');
        require(equals >= 0);
        items.append({fuzztext::fromUtf8(QByteArray::fromPercentEncoding(item.left(equals))),
                      fuzztext::fromUtf8(QByteArray::fromPercentEncoding(item.mid(equals + 1)))});
    }
    return items;
}

// Unicode noncharacters (U+FDD0..U+FDEF and the last two code points of every plane).
bool holdsNoncharacter(const Items &items) {
    for (const auto &[name, value] : items)
        for (const char32_t c : (name + value).toUcs4())
            if ((c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe)
                return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    BearService::Callback request;
    request.components.path = QStringLiteral("/add-text");
    const int count = input.ConsumeIntegralInRange<int>(1, 6);
    for (int i = 0; i < count; ++i) {
        const QString name = fuzztext::nextText(input);
        request.components.queryItems.append({name, fuzztext::nextText(input)});
    }
    const Items &items = request.components.queryItems;

    const QByteArray url = request.encodedUrl();
    const QByteArray prefix = "bear://x-callback-url/add-text?";
    require(url.startsWith(prefix));
    require(decodedQuery(url.mid(prefix.size())) == items);

    // What is handed to the system: a valid URL of the same bytes, whose query Qt reads the same.
    const QUrl formed = request.url();
    require(formed.isValid() && formed.scheme() == u"bear" && formed.host() == u"x-callback-url");
    require(formed.path() == u"/add-text" && !formed.hasFragment());
    require(formed.toEncoded() == url);
    // Qt's query reader decodes a noncharacter's bytes as U+FFFD, though the bytes are right.
    if (!holdsNoncharacter(items))
        require(QUrlQuery(formed).queryItems(QUrl::FullyDecoded) == items);
    return 0;
}
