/*
 * Loads QML into real windows, saves what they show as images, and keeps the list of scenes. A
 * scene calls show(), arranges its state and calls save(), which settles again so that late
 * changes are drawn. Scenes share the model, settings and database path, and reset() puts back the
 * parts it covers.
 */
#include "SceneRegistry.h"

#include "dashboard/DashboardController.h"
#include "reader/BearDatabase.h"
#include "settings/AppSettings.h"
#include "store/LedeboardModel.h"
#include "support/Patience.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QQmlEngine>
#include <QTest>

SceneContext::SceneContext(QString outputDir, QString libraryPath)
    : m_outputDir(std::move(outputDir)), m_libraryPath(std::move(libraryPath)) {}

std::unique_ptr<QQuickView> SceneContext::show(const QUrl &source, const QSize &size) {
    auto view = std::make_unique<QQuickView>();
    // Has to precede setSource(), which resolves the file's imports.
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(Qt::white);
    view->resize(size);
    view->setSource(source);
    if (!view->rootObject())
        return nullptr;
    view->show();
    view->requestActivate();
    // An unexposed window may have nothing rendered to grab, so a timeout counts as failure.
    if (!QTest::qWaitForWindowExposed(view.get(), testsupport::patienceMs))
        return nullptr;
    settle();
    return view;
}

void SceneContext::settle() {
    QTest::qWait(400);
}

// Checks about every 20 ms and returns nothing, so a timeout looks the same to the caller as
// success.
void SceneContext::settleUntil(const std::function<bool()> &condition) {
    const QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(20);
}

bool SceneContext::save(QQuickWindow *window, const QString &fileName) {
    settle();
    const QImage image = window->grabWindow();
    return !image.isNull() && image.save(QDir(m_outputDir).filePath(fileName));
}

void SceneContext::reset() {
    BearDatabase::setDatabasePath(m_libraryPath);
    LedeboardModel &model = LedeboardModel::shared();
    model.setAccessCheck(BearDatabase::checkAccess);
    DashboardController::setSampleLibraryHandler({});
    model.setQuery(QString());
    model.setBeatFilter(std::nullopt);
    AppSettings::shared().setTextSize(AppTextSize::large);
    AppSettings::shared().setTheme(AppTheme::aurora);
    // Comes last, so that the refresh runs with the database path and access check set above.
    model.refresh();
}

SceneRegistration::SceneRegistration(const char *name, SceneFunction render) {
    registeredScenes().append({QString::fromUtf8(name), std::move(render)});
}

QList<std::pair<QString, SceneFunction>> &registeredScenes() {
    // Built on the first call, so registrations in other source files can append during static
    // initialisation, whatever order they run in.
    static QList<std::pair<QString, SceneFunction>> scenes;
    return scenes;
}
