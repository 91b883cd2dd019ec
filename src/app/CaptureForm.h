#pragma once

#include "platform/UrlOpener.h"
#include "story/StoryNote.h"
#include "ui/Notice.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The capture panel's form: slug, status and beat, kept while the panel is hidden and reset
// only by create(). The status is an index into the statuses in their fixed order; the beat is
// an index into beatChoices, whose first entry "None" stands for no beat.
class CaptureForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The capture panel owns its form")
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged)
    Q_PROPERTY(int statusIndex READ statusIndex WRITE setStatusIndex NOTIFY statusChanged)
    Q_PROPERTY(int beatIndex READ beatIndex WRITE setBeatIndex NOTIFY beatChanged)
    Q_PROPERTY(QStringList statusLabels READ statusLabels CONSTANT)
    Q_PROPERTY(QStringList beatLabels READ beatLabels CONSTANT)
    // Why the last create did not reach Bear, shown for a few seconds.
    Q_PROPERTY(Notice *notice READ notice CONSTANT)

public:
    explicit CaptureForm(QObject *parent = nullptr);

    QString slug() const;
    void setSlug(const QString &slug);
    int statusIndex() const;
    void setStatusIndex(int index); // out-of-range indexes are ignored
    int beatIndex() const;
    void setBeatIndex(int index); // out-of-range indexes are ignored

    Status status() const;
    std::optional<QString> beat() const;
    Notice *notice() { return &m_notice; }

    // "Not Started", "In Progress", "Completed".
    static QStringList statusLabels();
    // "None", then the display form of each built-in beat.
    static QStringList beatLabels();

    // Starts the form from a story the dashboard suggests: the slug and status as given, and
    // the beat when one is given that the form offers; the form's beat stays otherwise.
    void fill(const QString &slug, Status status, const std::optional<QString> &beat);

    // Sends the story to Bear once the user's template has been read (off this thread), without
    // waiting for the system to take the request; when it has, asks the model to re-read Bear
    // shortly, resets the form and asks to be closed. The slug, status and beat go out exactly
    // as they were when asked. A request that could not be handed over keeps the form as it is
    // and posts the reason to the notice when the system's answer comes. Asked again before the
    // system has answered, it does nothing.
    Q_INVOKABLE void create();
    // Asks to be closed, keeping what was typed.
    Q_INVOKABLE void cancel();

signals:
    void slugChanged();
    void statusChanged();
    void beatChanged();
    void closeRequested();

private:
    void reset();
    void send(const QString &slug, Status status, const std::optional<QString> &beat,
              const std::optional<QString> &userTemplate);
    void sendEnded(const platform::UrlOpenResult &sent);

    QString m_slug;
    int m_statusIndex;
    int m_beatIndex = 0;
    Notice m_notice;
    bool m_creating = false;
};
