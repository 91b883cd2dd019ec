#include "bear/BearService.h"

#include "bear/StoryTemplate.h"
#include "platform/UrlOpener.h"
#include "story/UnicodeText.h"

namespace BearService {
namespace {

// Everything but the unreserved characters A-Z a-z 0-9 - . _ ~ is percent-encoded, so that no
// reader of the query takes a value's "&", "=", "+" or "#" for syntax.
QByteArray encoded(const QString &text) {
    // Works on the UTF-8 bytes: "a&b c" becomes "a%26b%20c" and "é" becomes "%C3%A9".
    return text.toUtf8().toPercentEncoding();
}

Callback request(const QString &path, QList<std::pair<QString, QString>> items) {
    Callback callback;
    callback.components.path = path;
    callback.components.queryItems = std::move(items);
    return callback;
}

// Copies the text between matches and puts newTag in place of each match. Replacing "#a" by "#bc"
// in "x #a y": the match is at 2, "x " and "#bc" are appended, copied becomes 4, and the tail " y"
// completes "x #bc y". The search goes on in the original text after the match, so an inserted
// newTag is not itself searched.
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
    // Strict mode makes a malformed URL invalid instead of repairing it, so the callers' isValid()
    // check can catch it.
    return QUrl::fromEncoded(encodedUrl(), QUrl::StrictMode);
}

platform::UrlOpenResult Callback::open() const {
    const QUrl formed = url();
    if (!formed.isValid() || formed.scheme().isEmpty())
        return {platform::UrlOpenResult::Outcome::invalidUrl, encodedUrl().size(), 0};
    return platform::openUrl(formed);
}

void Callback::openLater(QObject *context, platform::UrlOpened done) const {
    const QUrl formed = url();
    if (!formed.isValid() || formed.scheme().isEmpty()) {
        // Here `done` runs before openLater() returns, and `context` is not consulted, so a caller
        // must be ready for an immediate answer.
        done({platform::UrlOpenResult::Outcome::invalidUrl, encodedUrl().size(), 0});
        return;
    }
    platform::openUrlLater(formed, context, std::move(done));
}

Callback openNoteRequest(const QString &noteId) {
    return request(
        QStringLiteral("/open-note"),
        {{QStringLiteral("id"), noteId}, {QStringLiteral("show_window"), QStringLiteral("yes")}});
}

platform::UrlOpenResult openNote(const QString &noteId) {
    return openNoteRequest(noteId).open();
}

std::optional<Callback> changeStatusRequest(const StoryNote &story, Status newStatus,
                                            const std::optional<QString> &current) {
    if (story.status == newStatus)
        return std::nullopt;
    // Without the stored text there is nothing to base a full replacement on, so no request is
    // made.
    if (!current)
        return std::nullopt;
    const QString changed = replacedTag(*current, tag(story.status), tag(newStatus));
    // Unchanged text means the old tag was not found; sending it would rewrite the note for
    // nothing.
    if (changed == *current)
        return std::nullopt;
    // replace_all swaps the note's entire text for this one, so `current` has to be freshly read:
    // edits made in Bear after that reading would be overwritten.
    return request(QStringLiteral("/add-text"),
                   {{QStringLiteral("id"), story.id},
                    {QStringLiteral("mode"), QStringLiteral("replace_all")},
                    {QStringLiteral("text"), changed},
                    {QStringLiteral("open_note"), QStringLiteral("no")},
                    {QStringLiteral("show_window"), QStringLiteral("no")}});
}

std::optional<QUrl> changeStatusUrl(const StoryNote &story, Status newStatus,
                                    const std::optional<QString> &currentText) {
    if (const std::optional<Callback> callback = changeStatusRequest(story, newStatus, currentText))
        return callback->url();
    return std::nullopt;
}

Callback createStoryRequest(const QString &slug, Status status, const std::optional<QString> &beat,
                            const std::optional<QString> &userTemplate) {
    // Only a missing template falls back to the built-in one; an empty string counts as the user's
    // template.
    const QString templateText = userTemplate.value_or(builtInTemplate);
    return request(QStringLiteral("/create"),
                   {{QStringLiteral("text"), buildStoryText(templateText, slug, status, beat)},
                    {QStringLiteral("open_note"), QStringLiteral("yes")},
                    {QStringLiteral("show_window"), QStringLiteral("yes")}});
}

platform::UrlOpenResult createStory(const QString &slug, Status status,
                                    const std::optional<QString> &beat,
                                    const std::optional<QString> &userTemplate) {
    return createStoryRequest(slug, status, beat, userTemplate).open();
}

QString sendFailureText(const platform::UrlOpenResult &result) {
    using Outcome = platform::UrlOpenResult::Outcome;
    const QString couldNotSend = QStringLiteral("Couldn't send this to Bear: ");
    // Rounds up, so a started kilobyte counts in full: 1024 bytes give 1, 1025 give 2.
    const auto kilobytes = [](qsizetype bytes) { return (bytes + 1023) / 1024; };
    switch (result.outcome) {
    case Outcome::opened:
        // Success gives an empty text, so there is no line to show.
        return {};
    case Outcome::invalidUrl:
        return couldNotSend + QStringLiteral("the request could not be formed.");
    case Outcome::tooLong:
        return QStringLiteral("This note is too long to send to Bear (%1 KB; the limit here is "
                              "%2 KB).")
            .arg(kilobytes(result.length))
            .arg(kilobytes(platform::maxUrlLength));
    case Outcome::noHandler:
        return couldNotSend +
               QStringLiteral("no application on this computer opens bear:// links.");
    case Outcome::openerMissing:
        return couldNotSend +
               QStringLiteral("%1 is not installed.").arg(platform::urlOpenerProgram);
    case Outcome::openerFailed:
        return couldNotSend + QStringLiteral("%1 failed (exit status %2).")
                                  .arg(platform::urlOpenerProgram)
                                  .arg(result.exitCode);
    }
    // Reached only by a value outside the listed outcomes.
    return {};
}

} // namespace BearService
