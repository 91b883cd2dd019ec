/*
 * Moves the running application from one library to another. A request or a changed setting first
 * settles which database is read, leaving the sample library if need be, and then goes through
 * switched, which brings the delegate, login item, settings and model up to date. While the sample
 * library is in use, opened URLs go to m_sampleBear.
 */
#include "app/LibrarySwitch.h"

#include "app/AppDelegate.h"
#include "platform/UrlOpener.h"
#include "program/CommandLineRun.h"
#include "reader/BearDatabase.h"
#include "reader/CanonicalPath.h"
#include "reader/LibrarySetting.h"
#include "settings/LibraryChoice.h"
#include "settings/LoginItemManager.h"
#include "store/LedeboardModel.h"

LibrarySwitch::LibrarySwitch(AppDelegate &delegate, QObject *parent)
    : QObject(parent), m_delegate(delegate) {
    connect(&LibraryChoice::shared(), &LibraryChoice::settingChanged, this,
            &LibrarySwitch::settingChanged);
}

LibrarySwitch::~LibrarySwitch() {
    // The URL handler captures this object, so it must be gone before the object is.
    leaveSampleLibrary();
}

bool LibrarySwitch::useSampleLibrary() {
    const std::optional<QString> library = program::useSampleLibrary();
    if (!library)
        return false;
    m_sampleBear.emplace(*library, [this](const QString &) { m_delegate.openDashboardWindow(); });
    platform::setUrlHandler([this](const QUrl &url) {
        m_sampleBear->handle(url);
        return platform::UrlOpenResult::opened(url);
    });
    return true;
}

void LibrarySwitch::leaveSampleLibrary() {
    if (!m_sampleBear)
        return;
    // The handler dereferences m_sampleBear, so it is removed before the value is reset.
    platform::setUrlHandler({});
    m_sampleBear.reset();
}

void LibrarySwitch::request(bool sample, const QString &path) {
    const BearDatabase::DatabaseLocation current = BearDatabase::databaseLocation();
    const bool inSample = current.source == BearDatabase::PathSource::sample;
    if (sample) {
        // When the sample library cannot be made, nothing is announced and the current library
        // stays.
        if (!inSample && useSampleLibrary())
            switched(QStringLiteral("Now reading the sample library"));
        return;
    }
    // The path is compared as it comes, so it must already be canonical. In the sample library the
    // comparison is skipped, and any non-empty path leaves it.
    if (path.isEmpty() || (!inSample && canonicalPath(current.path) == path))
        return;
    leaveSampleLibrary();
    BearDatabase::setDatabasePath(path);
    switched(QStringLiteral("Now reading %1").arg(path));
}

void LibrarySwitch::settingChanged() {
    leaveSampleLibrary();
    // Drops a path set by an earlier request, which would otherwise still stand in the way of the
    // new setting.
    BearDatabase::clearDatabasePath();
    const BearDatabase::DatabaseLocation now = BearDatabase::databaseLocation();
    switched(now.source == BearDatabase::PathSource::environment
                 ? QStringLiteral("LEDEBOARD_BEAR_DATABASE still names %1").arg(now.path)
                 : QStringLiteral("Now reading %1").arg(now.path));
}

QStringList LibrarySwitch::startArguments() {
    return librarysetting::startArguments(BearDatabase::databaseLocation());
}

// Call this only after the database location has changed, because startArguments reads it here.
void LibrarySwitch::switched(const QString &announcement) {
    m_delegate.watchLibrary();
    LoginItemManager::shared().setProgramArguments(startArguments());
    LibraryChoice::shared().refresh();
    LedeboardModel::shared().useNewLibrary(announcement);
}
