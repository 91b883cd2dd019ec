#include "support/FakeBear.h"

#include "support/BearLibrary.h"

#include "platform/UrlOpener.h"

namespace testsupport {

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
    for (const QByteArray &part : rest.mid(question + 1).split('&')) {
        const qsizetype equals = part.indexOf('=');
        const QByteArray name = equals < 0 ? part : part.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : part.mid(equals + 1);
        request.items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                              QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return request;
}

FakeBear::FakeBear(BearLibrary *library, QObject *parent) : QObject(parent), m_library(library) {
    m_previous = platform::urlHandler();
    platform::setUrlHandler([this](const QUrl &url) {
        handleUrl(url);
        return platform::UrlOpenResult::opened(url);
    });
}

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
    apply(request);
    emit received();
}

void FakeBear::apply(const BearRequest &request) {
    if (!m_library)
        return;
    const auto text = request.item(QStringLiteral("text"));
    if (request.action == QLatin1String("/add-text") &&
        request.item(QStringLiteral("mode")) == QStringLiteral("replace_all")) {
        const auto id = request.item(QStringLiteral("id"));
        if (id && text)
            m_library->replaceText(*id, *text, m_clock);
    } else if (request.action == QLatin1String("/create") && text) {
        // Bear titles a new note after its first heading line.
        QString title;
        for (const QString &line : text->split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('#'))) {
                qsizetype marks = 0;
                while (marks < line.size() && line.at(marks) == QLatin1Char('#'))
                    ++marks;
                title = line.mid(marks).trimmed();
                break;
            }
        }
        ++m_created;
        m_library->addNote(
            note(QStringLiteral("CREATED-%1").arg(m_created), title, *text, m_clock));
    }
}

} // namespace testsupport
