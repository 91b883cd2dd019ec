#include "bear/BearService.h"

#include "bear/StoryTemplate.h"
#include "data/BearDatabase.h"
#include "data/UnicodeText.h"
#include "platform/UrlOpener.h"

namespace BearService {
namespace {

// Everything but the unreserved characters A-Z a-z 0-9 - . _ ~ is percent-encoded, so that no
// reader of the query takes a value's "&", "=", "+" or "#" for syntax.
QByteArray encoded(const QString &text) {
    return text.toUtf8().toPercentEncoding();
}

Callback request(const QString &path, QList<std::pair<QString, QString>> items) {
    Callback callback;
    callback.components.path = path;
    callback.components.queryItems = std::move(items);
    return callback;
}

QString replacedTag(const QString &text, const QString &oldTag, const QString &newTag) {
    QString result;
    qsizetype copied = 0;
    for (qsizetype at = unicodetext::indexOf(text, oldTag); at >= 0;
         at = unicodetext::indexOf(text, oldTag, at + oldTag.size())) {
        result += QStringView(text).sliced(copied, at - copied);
        result += newTag;
        copied = at + oldTag.size();
    }
    result += QStringView(text).sliced(copied);
    return result;
}

} // namespace

QByteArray Callback::encodedUrl() const {
    QByteArray url = encoded(components.scheme) + "://" + encoded(components.host) +
                     components.path.toUtf8().toPercentEncoding("/");
    for (qsizetype i = 0; i < components.queryItems.size(); ++i) {
        const auto &[name, value] = components.queryItems[i];
        url += (i == 0 ? '?' : '&') + encoded(name) + '=' + encoded(value);
    }
    return url;
}

QUrl Callback::url() const {
    return QUrl::fromEncoded(encodedUrl(), QUrl::StrictMode);
}

void Callback::open() const {
    const QUrl formed = url();
    if (!formed.isValid() || formed.scheme().isEmpty())
        return;
    platform::openUrl(formed);
}

void openNote(const QString &noteId) {
    request(QStringLiteral("/open-note"), {{QStringLiteral("id"), noteId},
                                           {QStringLiteral("show_window"), QStringLiteral("yes")}})
        .open();
}

void changeStatus(const StoryNote &story, Status newStatus) {
    if (story.status == newStatus)
        return;
    const std::optional<QString> current = BearDatabase::fetchNoteText(story.id);
    if (!current)
        return;
    const QString changed = replacedTag(*current, tag(story.status), tag(newStatus));
    if (changed == *current)
        return;
    request(QStringLiteral("/add-text"), {{QStringLiteral("id"), story.id},
                                          {QStringLiteral("mode"), QStringLiteral("replace_all")},
                                          {QStringLiteral("text"), changed},
                                          {QStringLiteral("open_note"), QStringLiteral("no")},
                                          {QStringLiteral("show_window"), QStringLiteral("no")}})
        .open();
}

void createStory(const QString &slug, Status status, const std::optional<QString> &beat) {
    const QString templateText = BearDatabase::fetchTemplateText().value_or(builtInTemplate);
    request(QStringLiteral("/create"),
            {{QStringLiteral("text"), buildStoryText(templateText, slug, status, beat)},
             {QStringLiteral("open_note"), QStringLiteral("yes")},
             {QStringLiteral("show_window"), QStringLiteral("yes")}})
        .open();
}

} // namespace BearService
