#pragma once

#include "data/StoryNote.h"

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
    // Hands the URL to the system (platform::openUrl); the answer is not looked at.
    void open() const;
};

void openNote(const QString &noteId);
void changeStatus(const StoryNote &story, Status newStatus);
void createStory(const QString &slug, Status status, const std::optional<QString> &beat);

} // namespace BearService
