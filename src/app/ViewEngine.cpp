/*
 * Creates the QML engine on demand and keeps it until release() or destruction.
 */
#include "app/ViewEngine.h"

#include <QQmlEngine>

ViewEngine::ViewEngine(QObject *parent) : QObject(parent) {}

ViewEngine::~ViewEngine() = default;

QQmlEngine &ViewEngine::engine() {
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        // Queued, so that a receiver which releases the engine does not destroy it while its own
        // code is still emitting quit.
        connect(m_engine.get(), &QQmlEngine::quit, this, &ViewEngine::quitRequested,
                Qt::QueuedConnection);
        // Emitted for each new engine, so again after a release. m_engine is already set, so a
        // receiver may call engine().
        emit made();
    }
    return *m_engine;
}

void ViewEngine::release() {
    m_engine.reset();
}
