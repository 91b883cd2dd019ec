// The dashboard in its states: by status, searching, filtered by beat, empty, without access,
// without Bear, and at the largest text size in the midnight theme.

#include "SceneRegistry.h"

#include "dashboard/DashboardController.h"
#include "data/BearDatabase.h"
#include "data/LedeboardModel.h"
#include "platform/UrlOpener.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QQuickItem>

namespace {

const QUrl dashboardSource(QStringLiteral("qrc:/Ledeboard/dashboard/DashboardView.qml"));
const QSize dashboardSize(420, 600);

DashboardController *controllerOf(QQuickView &view) {
    return view.rootObject()->property("controller").value<DashboardController *>();
}

bool render(SceneContext &context, const QString &fileName,
            const std::function<void(QQuickView &, DashboardController &)> &arrange = {}) {
    auto view = context.show(dashboardSource, dashboardSize);
    if (!view)
        return false;
    view->rootObject()->setProperty("settingsAvailable", true);
    if (arrange)
        arrange(*view, *controllerOf(*view));
    return context.save(view.get(), fileName);
}

const SceneRegistration dashboard("dashboard", [](SceneContext &context) {
    return render(context, QStringLiteral("dashboard.png"));
});

const SceneRegistration search("dashboard-search", [](SceneContext &context) {
    return render(context, QStringLiteral("dashboard-search.png"),
                  [](QQuickView &, DashboardController &controller) {
                      controller.toggleSearch();
                      LedeboardModel::shared().setQuery(QStringLiteral("vote"));
                  });
});

const SceneRegistration beat("dashboard-beat", [](SceneContext &context) {
    return render(context, QStringLiteral("dashboard-beat.png"),
                  [](QQuickView &, DashboardController &controller) {
                      controller.chooseBeat(QStringLiteral("uk-politics"));
                      controller.setSelectedStatus(QStringLiteral("completed"));
                  });
});

// Every request fails as on a computer without a bear:// handler, for the length of one move.
class NoBearHandler {
public:
    NoBearHandler() : m_previous(platform::urlHandler()) {
        platform::setUrlHandler([](const QUrl &url) {
            return platform::UrlOpenResult{platform::UrlOpenResult::Outcome::noHandler,
                                           url.toEncoded().size(), 0};
        });
    }
    ~NoBearHandler() { platform::setUrlHandler(std::move(m_previous)); }
    NoBearHandler(const NoBearHandler &) = delete;
    NoBearHandler &operator=(const NoBearHandler &) = delete;

private:
    platform::UrlHandler m_previous;
};

const SceneRegistration sendFailed("dashboard-send-failed", [](SceneContext &context) {
    return render(context, QStringLiteral("dashboard-send-failed.png"),
                  [](QQuickView &, DashboardController &controller) {
                      const QList<StoryNote> stories =
                          LedeboardModel::shared().filteredNotes(Status::inProgress);
                      if (stories.isEmpty())
                          return;
                      const NoBearHandler noHandler;
                      controller.moveNote(stories.first().id, QStringLiteral("completed"));
                      // The move completes once the note's text has been read.
                      SceneContext::settleUntil([&] { return controller.notice()->isShown(); });
                  });
});

const SceneRegistration empty("dashboard-empty", [](SceneContext &context) {
    return render(context, QStringLiteral("dashboard-empty.png"),
                  [](QQuickView &, DashboardController &controller) {
                      controller.chooseBeat(QStringLiteral("israel"));
                  });
});

const SceneRegistration accessDenied("dashboard-access-denied", [](SceneContext &context) {
    // A folder where the database file should be cannot be read as one.
    const QString blocked = QFileInfo(context.libraryPath()).path() + QStringLiteral("/blocked");
    QDir().mkpath(blocked);
    BearDatabase::setDatabasePath(blocked);
    return render(context, QStringLiteral("dashboard-access-denied.png"));
});

const SceneRegistration notInstalled("dashboard-not-installed", [](SceneContext &context) {
    BearDatabase::setDatabasePath(context.libraryPath() + QStringLiteral(".missing"));
    return render(context, QStringLiteral("dashboard-not-installed.png"));
});

const SceneRegistration extraLargeMidnight("dashboard-xl-midnight", [](SceneContext &context) {
    AppSettings::shared().setTextSize(AppTextSize::extraLarge);
    AppSettings::shared().setTheme(AppTheme::midnight);
    return render(context, QStringLiteral("dashboard-xl-midnight.png"));
});

} // namespace
