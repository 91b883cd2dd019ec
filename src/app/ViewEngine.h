#pragma once

#include <QObject>

#include <memory>

class QQmlEngine;

// The application's one QML engine, made when a view first needs it (the popover, a window, the
// capture panel): until then the tray program holds no QML engine, no scene and no graphics
// stack, only its icon. The views made in it are the caller's; they go before the engine.
class ViewEngine : public QObject {
    Q_OBJECT

public:
    explicit ViewEngine(QObject *parent = nullptr);
    ~ViewEngine() override;

    // The engine, made on the first call, with the views' modules importable from the resources.
    QQmlEngine &engine();
    bool isMade() const { return m_engine != nullptr; }
    // Destroys the engine, with what it compiled and cached, when no view uses it any more; the
    // next call of engine() makes a new one. The caller has destroyed every view made in it.
    void release();

signals:
    // Made on the first call of engine().
    void made();
    // A view asked to end the program (Qt.quit()); delivered from the event loop.
    void quitRequested();

private:
    std::unique_ptr<QQmlEngine> m_engine;
};
