#include "ui/Notice.h"

Notice::Notice(QObject *parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Notice::dismiss);
}

void Notice::post(const QString &text, int durationMs) {
    m_text = text;
    m_timer.start(durationMs);
    emit changed();
}

void Notice::dismiss() {
    m_timer.stop();
    m_text.clear();
    emit changed();
}
