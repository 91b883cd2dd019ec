#pragma once

#include "demo/SampleBear.h"
#include "platform/UrlOpener.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace testsupport {

class BearLibrary;

// One request as Bear receives it: the action's path and the decoded query items, in order.
struct BearRequest {
    QByteArray encoded; // the URL's bytes exactly as handed over
    QString action;     // "/open-note", "/create", "/add-text"
    QList<std::pair<QString, QString>> items;

    std::optional<QString> item(const QString &name) const;
};

// Decodes a bear:// URL byte for byte: query split at "&" and "=", each part percent-decoded
// as UTF-8 ("+" stays "+").
BearRequest decodeBearUrl(const QByteArray &encoded);

// Stands in for Bear: records every URL handed to the system (platform::openUrl) while it lives
// and, when given a library, has the sample library's stand-in for Bear carry the requests out
// on it.
class FakeBear : public QObject {
    Q_OBJECT

public:
    explicit FakeBear(BearLibrary *library = nullptr, QObject *parent = nullptr);
    ~FakeBear() override;

    const QList<BearRequest> &requests() const { return m_requests; }
    QList<QByteArray> encodedUrls() const;
    void clear() { m_requests.clear(); }

    // The modification date Bear writes on its next change, in seconds since 2001-01-01.
    void setClock(double seconds) { m_clock = seconds; }

public slots:
    void handleUrl(const QUrl &url);

signals:
    void received();

private:
    std::optional<demo::SampleBear> m_bear;
    platform::UrlHandler m_previous;
    QList<BearRequest> m_requests;
    double m_clock = 800000000.0;
};

} // namespace testsupport
