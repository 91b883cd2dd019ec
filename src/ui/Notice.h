#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// A short message that a view shows without stopping anything (NoticeBar): posted with a text,
// it is shown until its time is up or it is dismissed. A new post replaces the text and starts
// the time again.
class Notice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Notices belong to the object that posts to them")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)

public:
    static constexpr int defaultDurationMs = 6000;

    explicit Notice(QObject *parent = nullptr);

    QString text() const { return m_text; }
    bool isShown() const { return !m_text.isEmpty(); }
    void post(const QString &text, int durationMs = defaultDurationMs);
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    QString m_text;
    QTimer m_timer;
};
