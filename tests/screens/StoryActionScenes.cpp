// The dashboard's story actions: starting a story from a search, and the line that undoes a
// move.

#include "SampleLibrary.h"
#include "SceneRegistry.h"

#include "dashboard/DashboardController.h"
#include "platform/UrlOpener.h"
#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

namespace {

const QUrl dashboardSource(QStringLiteral("qrc:/Ledeboard/dashboard/DashboardView.qml"));
const QSize dashboardSize(420, 600);

// Shows the dashboard, lets arrange put it into the state wanted and saves the picture as
// fileName. A view that cannot be shown gives false before arrange runs. Since arrange returns
// nothing, a scene that leaves it early still has its picture saved, and save alone decides the
// result.
bool render(SceneContext &context, const QString &fileName,
            const std::function<void(DashboardController &)> &arrange) {
    auto view = context.show(dashboardSource, dashboardSize);
    if (!view)
        return false;
    view->rootObject()->setProperty("settingsAvailable", true);
    // The root object must have a controller property that holds a DashboardController, as the
    // pointer is followed at once.
    arrange(*view->rootObject()->property("controller").value<DashboardController *>());
    return context.save(view.get(), fileName);
}

// Every request is taken as handed over, without reaching any program, for the length of a move.
class AcceptingBearHandler {
public:
    // The initialiser takes the old handler before the body installs the accepting one; the
    // destructor hands it back, on an early return too.
    AcceptingBearHandler() : m_previous(platform::urlHandler()) {
        platform::setUrlHandler(
            [](const QUrl &url) { return platform::UrlOpenResult::opened(url); });
    }
    ~AcceptingBearHandler() { platform::setUrlHandler(std::move(m_previous)); }
    // A copy would put the old handler back a second time, perhaps over one set since.
    AcceptingBearHandler(const AcceptingBearHandler &) = delete;
    AcceptingBearHandler &operator=(const AcceptingBearHandler &) = delete;

private:
    platform::UrlHandler m_previous;
};

// Built before main runs, like the other registrations below; main.cpp goes through
// registeredScenes() and counts a scene as failed when its function returns false.
const SceneRegistration searchCreate("dashboard-search-create", [](SceneContext &context) {
    return render(context, QStringLiteral("dashboard-search-create.png"),
                  [](DashboardController &controller) {
                      controller.toggleSearch();
                      LedeboardModel::shared().setQuery(QStringLiteral("vote"));
                  });
});

const SceneRegistration
    searchCreateEmpty("dashboard-search-create-empty", [](SceneContext &context) {
        return render(context, QStringLiteral("dashboard-search-create-empty.png"),
                      [](DashboardController &controller) {
                          controller.toggleSearch();
                          LedeboardModel::shared().setQuery(QStringLiteral("harbour strike"));
                      });
    });

const SceneRegistration undo("dashboard-undo", [](SceneContext &context) {
    return render(context, QStringLiteral("dashboard-undo.png"),
                  [](DashboardController &controller) {
                      const QList<StoryNote> stories =
                          LedeboardModel::shared().filteredNotes(Status::inProgress);
                      if (stories.isEmpty())
                          return;
                      // Has to outlive the wait below: the move goes on after moveNote returns, so
                      // the handler must still be in place while settleUntil runs.
                      const AcceptingBearHandler accepted;
                      controller.moveNote(stories.first().id, QStringLiteral("completed"));
                      // The move completes once the note's text has been read.
                      SceneContext::settleUntil([&] { return controller.notice()->isShown(); });
                  });
});

// A move Bear's note no longer allows (its status tag removed since the list was read): the
// card stays and the line says why.
const SceneRegistration moveRefused("dashboard-move-refused", [](SceneContext &context) {
    return render(context, QStringLiteral("dashboard-move-refused.png"),
                  [](DashboardController &controller) {
                      const QList<StoryNote> stories =
                          LedeboardModel::shared().filteredNotes(Status::inProgress);
                      if (stories.isEmpty())
                          return;
                      // Whatever id is asked for, the text read has no status tag, so the move
                      // finds nothing it could change.
                      LedeboardModel::shared().setNoteTextReader(
                          [](const QString &) { return QStringLiteral("# Filed elsewhere"); });
                      controller.moveNote(stories.first().id, QStringLiteral("completed"));
                      SceneContext::settleUntil([&] { return controller.notice()->isShown(); });
                      // Put back only after the wait, during which the text is read. The model is
                      // shared between scenes, so a reader left in place would serve later ones
                      // too.
                      LedeboardModel::shared().setNoteTextReader(BearDatabase::fetchNoteText);
                  });
});

// The line shown after a move in a long list scrolled to its end: the last card stays above it.
const SceneRegistration undoAtEnd("dashboard-undo-list-end", [](SceneContext &context) {
    // Lies beside the sample library, in the folder of this run, and is written only when it is
    // not there yet.
    const QString path = QFileInfo(context.libraryPath()).path() + QStringLiteral("/busy.sqlite");
    if (!QFileInfo::exists(path) && !writeBusyLibrary(path))
        return false;
    // The path has to change before refresh(), which would otherwise read the earlier library
    // again.
    BearDatabase::setDatabasePath(path);
    LedeboardModel::shared().refresh();
    return render(
        context, QStringLiteral("dashboard-undo-list-end.png"),
        [](DashboardController &controller) {
            // Scrolled to the end as a person does, with the wheel.
            auto *list = controller.view()->findChild<QQuickItem *>(QStringLiteral("storyList"));
            QQuickWindow *window = list ? list->window() : nullptr;
            if (!window)
                return;
            // The limit of 100 turns ends the loop even if the list never reports its end.
            for (int turn = 0; turn < 100 && !list->property("atYEnd").toBool(); ++turn) {
                const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
                // An angle of -1200 is ten notches of 120 downwards, aimed at the middle of the
                // list so that the window passes it on to the list.
                QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -1200),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                // Stamps rise by a second a turn (1000, 2000, ...), however quickly the loop runs.
                wheel.setTimestamp(quint64(turn + 1) * 1000);
                QGuiApplication::sendEvent(window, &wheel);
                // Waits for the list to rest, so that atYEnd is next read from a settled position.
                SceneContext::settleUntil([&] { return !list->property("moving").toBool(); });
            }
            const QList<StoryNote> stories =
                LedeboardModel::shared().filteredNotes(Status::inProgress);
            if (stories.isEmpty())
                return;
            const AcceptingBearHandler accepted;
            controller.moveNote(stories.last().id, QStringLiteral("completed"));
            SceneContext::settleUntil([&] { return controller.notice()->isShown(); });
        });
});

} // namespace
