#include "demo/SampleBear.h"

#include "demo/BearNotesTable.h"

#include <QUrlQuery>

namespace demo {

SampleBear::SampleBear(QString databasePath, std::function<void(const QString &)> onOpenNote)
    : m_databasePath(std::move(databasePath)), m_onOpenNote(std::move(onOpenNote)) {}

bool SampleBear::handle(const QUrl &url) const {
    if (url.scheme() != QLatin1String("bear") || url.host() != QLatin1String("x-callback-url"))
        return false;
    const QUrlQuery query(url);
    const auto item = [&query](const char *name) {
        return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    const QString action = url.path();
    const QDateTime now = QDateTime::currentDateTimeUtc();

    if (action == QLatin1String("/open-note")) {
        if (m_onOpenNote)
            m_onOpenNote(item("id"));
        return true;
    }
    if (action == QLatin1String("/create")) {
        BearNotesTable table(m_databasePath);
        const QString text = item("text");
        return !table
                    .insertNote({.title = BearNotesTable::titleFromText(text),
                                 .text = text,
                                 .modified = now})
                    .isEmpty();
    }
    if (action == QLatin1String("/add-text") && item("mode") == QLatin1String("replace_all")) {
        BearNotesTable table(m_databasePath);
        return table.replaceText(item("id"), item("text"), now);
    }
    return false;
}

} // namespace demo
