#pragma once

#include <QList>
#include <QQuickView>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

// What a scene gets to render itself: where the PNGs go, the sample library, and helpers to
// show QML and save what a window shows.
class SceneContext {
public:
    SceneContext(QString outputDir, QString libraryPath);

    const QString &outputDir() const { return m_outputDir; }
    // The Bear-shaped sample library every scene starts from (BearDatabase reads it).
    const QString &libraryPath() const { return m_libraryPath; }

    // A window showing the QML file at `source` (e.g.
    // "qrc:/Ledeboard/dashboard/DashboardView.qml"), shown and exposed; null when it cannot be
    // loaded.
    std::unique_ptr<QQuickView> show(const QUrl &source, const QSize &size);
    // Lets pending work, animations and rendering finish.
    static void settle();
    // Lets pending work run until `condition` holds, for ten seconds at most.
    static void settleUntil(const std::function<bool()> &condition);
    // Saves what the window shows as outputDir/fileName. False on failure.
    bool save(QQuickWindow *window, const QString &fileName);
    // Puts the shared objects back to their starting state: the sample library, empty query, no
    // beat filter, large text, aurora theme.
    void reset();

private:
    QString m_outputDir;
    QString m_libraryPath;
};

using SceneFunction = std::function<bool(SceneContext &)>;

// A static instance in a scene file registers one scene under its name.
struct SceneRegistration {
    SceneRegistration(const char *name, SceneFunction render);
};

QList<std::pair<QString, SceneFunction>> &registeredScenes();
