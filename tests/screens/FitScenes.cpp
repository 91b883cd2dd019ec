// The largest text with three-digit counts in every status: the dashboard window at its
// narrowest, listing and searching, the popover, and the states without Bear's data at the
// narrowest width; four-digit counts in the popover and at the narrowest width.

#include "SampleLibrary.h"
#include "SceneRegistry.h"

#include "dashboard/DashboardController.h"
#include "reader/BearDatabase.h"
#include "settings/AppSettings.h"
#include "store/LedeboardModel.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>

namespace {

// The dashboard window's narrowest width, at a height showing a few cards.
const QSize narrowDashboard(360, 600);

// Reads the library at `fileName` beside the sample one, written by `write` when missing, at
// extra-large text. False when it cannot be written.
bool useLibrary(SceneContext &context, const QString &fileName,
                bool (*write)(const QString &path)) {
    const QString path = QFileInfo(context.libraryPath()).path() + QLatin1Char('/') + fileName;
    if (!QFileInfo::exists(path) && !write(path))
        return false;
    BearDatabase::setDatabasePath(path);
    AppSettings::shared().setTextSize(AppTextSize::extraLarge);
    LedeboardModel::shared().refresh();
    return true;
}

bool useBusyLibrary(SceneContext &context) {
    return useLibrary(context, QStringLiteral("busy.sqlite"), writeBusyLibrary);
}

bool useThousandsLibrary(SceneContext &context) {
    return useLibrary(context, QStringLiteral("thousands.sqlite"), writeThousandsLibrary);
}

bool renderDashboard(SceneContext &context, const QSize &size, const QString &fileName) {
    auto view =
        context.show(QUrl(QStringLiteral("qrc:/Ledeboard/dashboard/DashboardView.qml")), size);
    if (!view)
        return false;
    view->rootObject()->setProperty("settingsAvailable", true);
    return context.save(view.get(), fileName);
}

const SceneRegistration xlNarrow("dashboard-xl-narrow", [](SceneContext &context) {
    return useBusyLibrary(context) &&
           renderDashboard(context, narrowDashboard, QStringLiteral("dashboard-xl-narrow.png"));
});

// Search results mix statuses: each card shows its status beside its beat and date.
const SceneRegistration xlNarrowSearch("dashboard-xl-narrow-search", [](SceneContext &context) {
    if (!useBusyLibrary(context))
        return false;
    auto view = context.show(QUrl(QStringLiteral("qrc:/Ledeboard/dashboard/DashboardView.qml")),
                             narrowDashboard);
    if (!view)
        return false;
    view->rootObject()->property("controller").value<DashboardController *>()->showSearch();
    LedeboardModel::shared().setQuery(QStringLiteral("channel"));
    return context.save(view.get(), QStringLiteral("dashboard-xl-narrow-search.png"));
});

const SceneRegistration popoverCounts("popover-xl-counts", [](SceneContext &context) {
    if (!useBusyLibrary(context))
        return false;
    auto view =
        context.show(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")), {420, 640});
    return view && context.save(view.get(), QStringLiteral("popover-xl-counts.png"));
});

const SceneRegistration popoverThousands("popover-xl-thousands", [](SceneContext &context) {
    if (!useThousandsLibrary(context))
        return false;
    auto view =
        context.show(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")), {420, 640});
    return view && context.save(view.get(), QStringLiteral("popover-xl-thousands.png"));
});

const SceneRegistration
    xlNarrowThousands("dashboard-xl-narrow-thousands", [](SceneContext &context) {
        return useThousandsLibrary(context) &&
               renderDashboard(context, narrowDashboard,
                               QStringLiteral("dashboard-xl-narrow-thousands.png"));
    });

const SceneRegistration
    notInstalledNarrow("dashboard-not-installed-xl-narrow", [](SceneContext &context) {
        BearDatabase::setDatabasePath(context.libraryPath() + QStringLiteral(".missing"));
        AppSettings::shared().setTextSize(AppTextSize::extraLarge);
        return renderDashboard(context, {360, 420},
                               QStringLiteral("dashboard-not-installed-xl-narrow.png"));
    });

const SceneRegistration
    accessDeniedNarrow("dashboard-access-denied-xl-narrow", [](SceneContext &context) {
        LedeboardModel::shared().setAccessCheck([] { return BearDatabase::Access::accessDenied; });
        AppSettings::shared().setTextSize(AppTextSize::extraLarge);
        return renderDashboard(context, {360, 420},
                               QStringLiteral("dashboard-access-denied-xl-narrow.png"));
    });

} // namespace
