#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

// Counts down a notice's time. A notice uses a single-shot QTimer unless given another: tests
// give one that they run out themselves.
class NoticeTimer {
public:
    virtual ~NoticeTimer() = default;
    // Calls `expired` once, `ms` from now; a countdown under way is replaced.
    virtual void start(int ms, std::function<void()> expired) = 0;
    virtual void stop() = 0;
};

// A short message that a view shows without stopping anything (NoticeBar): posted with a text,
// it is shown until its time is up or it is dismissed. A new post replaces the text (and any
// action) and starts the time again. A notice may offer one action, such as "Undo", which the
// bar shows as a button after the text.
class Notice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Notices belong to the object that posts to them")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    // The action's button text; empty when the notice offers none.
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)

public:
    static constexpr int defaultDurationMs = 6000;

    explicit Notice(QObject *parent = nullptr);
    ~Notice() override;

    QString text() const { return m_text; }
    bool isShown() const { return !m_text.isEmpty(); }
    QString actionLabel() const { return m_actionLabel; }
    void post(const QString &text, int durationMs = defaultDurationMs);
    void postWithAction(const QString &text, const QString &actionLabel,
                        std::function<void()> action, int durationMs = defaultDurationMs);
    Q_INVOKABLE void dismiss();
    // Dismisses the notice, then carries out its action; nothing when it offers none.
    Q_INVOKABLE void runAction();

    void setTimer(std::unique_ptr<NoticeTimer> timer);

signals:
    void changed();

private:
    QString m_text;
    QString m_actionLabel;
    std::function<void()> m_action;
    std::unique_ptr<NoticeTimer> m_timer;
};
