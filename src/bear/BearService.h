#pragma once

#include "platform/UrlOpener.h"
#include "story/StoryNote.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// The requests that change Bear's notes, handed to the system as bear://x-callback-url URLs.
namespace BearService {

struct Callback {
    struct Components {
        QString scheme = QStringLiteral("bear");
        QString host = QStringLiteral("x-callback-url");
        QString path;
        QList<std::pair<QString, QString>> queryItems;
    };
    Components components;

    // The URL's exact bytes: names and values percent-encoded, only A-Z a-z 0-9 - . _ ~ raw.
    QByteArray encodedUrl() const;
    QUrl url() const;
    // Hands the URL to the system (platform::openUrl) and tells whether that happened.
    platform::UrlOpenResult open() const;
    // Hands the URL to the system without waiting (platform::openUrlLater); `done` hears
    // whether that happened, unless `context` is gone by then.
    void openLater(QObject *context, platform::UrlOpened done) const;
};

// The request that opens a note in Bear; also the note's link, as "Copy Link" gives it.
Callback openNoteRequest(const QString &noteId);
platform::UrlOpenResult openNote(const QString &noteId);
// The request that re-tags the story whose text Bear stores now is `currentText`. None when
// there is nothing to send: the same status, the current text unreadable (none) or without the
// old tag.
std::optional<Callback> changeStatusRequest(const StoryNote &story, Status newStatus,
                                            const std::optional<QString> &currentText);
// The URL of that request, as the story model sends it.
std::optional<QUrl> changeStatusUrl(const StoryNote &story, Status newStatus,
                                    const std::optional<QString> &currentText);
// The request for a new story from the user's template as Bear stores it now (none: the
// built-in template), and the same request handed to the system.
Callback createStoryRequest(const QString &slug, Status status, const std::optional<QString> &beat,
                            const std::optional<QString> &userTemplate);
platform::UrlOpenResult createStory(const QString &slug, Status status,
                                    const std::optional<QString> &beat,
                                    const std::optional<QString> &userTemplate);

// The one line a person is shown when a request did not reach Bear.
QString sendFailureText(const platform::UrlOpenResult &result);

} // namespace BearService
