/*
 * Turns a request URL into a change of the library or a call of the open-note callback. Each
 * writing request opens its own BearNotesTable and closes it on return, so no connection stays
 * open between requests. False covers both a request that isn't recognised and a write that
 * failed.
 */
#include "demo/SampleBear.h"

#include "demo/BearNotesTable.h"

#include <QDateTime>
#include <QUrlQuery>

namespace demo {
namespace {

// The title Bear gives a note: its first line without heading marks.
QString titleFromText(const QString &text) {
    // Without a line break indexOf gives -1, for which left returns the whole text. "##
    // Budget\nVote" becomes "Budget".
    QStringView firstLine = QStringView(text).left(text.indexOf(QLatin1Char('\n')));
    while (firstLine.startsWith(QLatin1Char('#')))
        firstLine = firstLine.mid(1);
    return firstLine.trimmed().toString();
}

} // namespace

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

    if (action == QLatin1String("/open-note")) {
        // The request counts as handled even when no callback was given.
        if (m_onOpenNote)
            m_onOpenNote(item("id"));
        return true;
    }
    if (action == QLatin1String("/create")) {
        BearNotesTable table(m_databasePath);
        const QString text = item("text");
        return table.insertNote({.id = BearNotesTable::newNoteId(),
                                 .title = titleFromText(text),
                                 .text = text,
                                 .modified = now()}) >= 0;
    }
    if (action == QLatin1String("/add-text") && item("mode") == QLatin1String("replace_all")) {
        BearNotesTable table(m_databasePath);
        const QString text = item("text");
        // False when the identifier is unknown or its note is trashed, since replaceText then
        // changes no row.
        return table.replaceText(item("id"), text, now(), titleFromText(text));
    }
    return false;
}

double SampleBear::now() const {
    return m_clock ? m_clock() : BearNotesTable::bearSeconds(QDateTime::currentDateTimeUtc());
}

} // namespace demo
