/*
 * Takes over the program's URL handler for as long as the object lives, so that a test can see
 * which Bear requests were sent. Each URL is decoded and recorded, then applied to the library if
 * one was given, and received() is emitted last, when both results are in place.
 */
#include "support/FakeBear.h"

#include "support/BearLibrary.h"

#include "platform/UrlOpener.h"

namespace testsupport {

// With duplicate names the first one wins; nullopt means absent, while a name without a value
// gives an empty string.
std::optional<QString> BearRequest::item(const QString &name) const {
    for (const auto &[key, value] : items) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

BearRequest decodeBearUrl(const QByteArray &encoded) {
    BearRequest request;
    request.encoded = encoded;
    const QByteArray prefix = "bear://x-callback-url";
    if (!encoded.startsWith(prefix))
        return request;
    const QByteArray rest = encoded.mid(prefix.size());
    const qsizetype question = rest.indexOf('?');
    request.action = QString::fromUtf8(question < 0 ? rest : rest.left(question));
    if (question < 0)
        return request;
    // Splitting comes before percent-decoding, so an encoded separator stays inside its value:
    // "title=A%26B&pin" gives title "A&B" and an empty pin.
    for (const QByteArray &part : rest.mid(question + 1).split('&')) {
        const qsizetype equals = part.indexOf('=');
        const QByteArray name = equals < 0 ? part : part.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : part.mid(equals + 1);
        request.items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                              QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return request;
}

FakeBear::FakeBear(BearLibrary *library, QObject *parent) : QObject(parent) {
    if (library) {
        m_bear.emplace(library->path());
        // The clock reads m_clock at each call, so later changes to it take effect.
        m_bear->setClock([this] { return m_clock; });
    }
    m_previous = platform::urlHandler();
    platform::setUrlHandler([this](const QUrl &url) {
        handleUrl(url);
        return platform::UrlOpenResult::opened(url);
    });
}

// The installed handler captures this object, so it must be replaced before the object goes.
// Nested instances must end in reverse order.
FakeBear::~FakeBear() {
    platform::setUrlHandler(std::move(m_previous));
}

QList<QByteArray> FakeBear::encodedUrls() const {
    QList<QByteArray> urls;
    for (const BearRequest &request : m_requests)
        urls.append(request.encoded);
    return urls;
}

void FakeBear::handleUrl(const QUrl &url) {
    const BearRequest request = decodeBearUrl(url.toEncoded());
    m_requests.append(request);
    if (m_bear)
        m_bear->handle(url);
    emit received();
}

} // namespace testsupport
