// The dashboard in its states: by status, searching, filtered by beat, empty, without access,
// on a first run without Bear's database, reading, after a failed first read, and at the largest
// text size in the midnight theme.

#include "SceneRegistry.h"

#include "dashboard/DashboardController.h"
#include "platform/UrlOpener.h"
#include "reader/BearDatabase.h"
#include "settings/AppSettings.h"
#include "store/LedeboardModel.h"

#include <QDir>
#include <QQuickItem>

#include <future>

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
    // The scenes may run as root, whom no file refuses.
    LedeboardModel::shared().setAccessCheck([] { return BearDatabase::Access::accessDenied; });
    return render(context, QStringLiteral("dashboard-access-denied.png"));
});

// The first run away from the Mac: no database where Ledeboard looks, and the ways on.
const SceneRegistration welcome("dashboard-welcome", [](SceneContext &context) {
    BearDatabase::setDatabasePath(
        QFileInfo(context.libraryPath()).path() +
        QStringLiteral("/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/Application "
                       "Data/database.sqlite"));
    DashboardController::setSampleLibraryHandler([] {});
    return render(context, QStringLiteral("dashboard-welcome.png"));
});

// Reads the library with `reader` from now on, as if it had just been chosen; the usual reader
// again when the scene is done.
class FirstRead {
public:
    explicit FirstRead(LedeboardModel::StoryReader reader) {
        LedeboardModel::shared().setStoryReader(std::move(reader));
        LedeboardModel::shared().useNewLibrary(QString());
    }
    ~FirstRead() {
        LedeboardModel::shared().setStoryReader(
            LedeboardModel::patchingReader(BearDatabase::NoteTexts::kept));
    }
    FirstRead(const FirstRead &) = delete;
    FirstRead &operator=(const FirstRead &) = delete;
};

// Before the first read has finished: no counts, no empty list, a quiet line.
const SceneRegistration reading("dashboard-reading", [](SceneContext &context) {
    std::promise<void> gate;
    const FirstRead held([opened = gate.get_future().share()] {
        opened.wait();
        return ReadResult<QList<StoryNote>>(QList<StoryNote>());
    });
    const bool saved = render(context, QStringLiteral("dashboard-reading.png"));
    gate.set_value();
    return saved;
});

// After a first read that failed: the failure line, and nothing that says the library is empty.
const SceneRegistration firstReadFailed("dashboard-first-read-failed", [](SceneContext &context) {
    const FirstRead failing([] {
        return ReadResult<QList<StoryNote>>(ReadFailure{QStringLiteral("file is not a database")});
    });
    return render(context, QStringLiteral("dashboard-first-read-failed.png"));
});

const SceneRegistration extraLargeMidnight("dashboard-xl-midnight", [](SceneContext &context) {
    AppSettings::shared().setTextSize(AppTextSize::extraLarge);
    AppSettings::shared().setTheme(AppTheme::midnight);
    return render(context, QStringLiteral("dashboard-xl-midnight.png"));
});

} // namespace
