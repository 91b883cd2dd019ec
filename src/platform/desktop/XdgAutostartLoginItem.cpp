/*
 * Manages one desktop entry in the autostart folder of the config home, so that the desktop starts
 * the program at login. inspectEntry reads the disk afresh on every call and sorts what it finds,
 * and status, registerApp and unregisterApp act on that verdict instead of remembering what they
 * wrote. Arguments set on the object reach the file only at the next registerApp. The two changing
 * calls return a translated message on failure and an empty optional on success.
 */
#include "platform/desktop/XdgAutostartLoginItem.h"

#include "platform/PrivateFiles.h"
#include "platform/desktop/DesktopEntryExec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace platform {
namespace {

// entryText writes this key and inspectEntry looks for it, so an entry is still recognised after
// the program has moved and its Exec names the old path.
const QString markerKey = QStringLiteral("X-Ledeboard");

// A failure's description: `what` names the path as %1 and the system's reason as %2.
QString failure(const char *what, const QString &path, const QString &reason) {
    // Both values go into a single arg call: with chained calls, a path containing "%2" would have
    // the reason inserted into it.
    return QCoreApplication::translate("LoginItem", what)
        .arg(QDir::toNativeSeparators(path), reason);
}

// The keys of the [Desktop Entry] group, values as written (escapes untouched).
QHash<QString, QString> desktopEntryKeys(const QByteArray &content) {
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other group header switches collecting off, so an Exec in a later group cannot
            // replace the main one.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Only the first equals sign splits the line: "Exec=app --x=1" gives the key Exec and the
        // value "app --x=1". A line without one, or with nothing before it, is skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0)
            continue;
        // A key that occurs twice keeps its last value.
        keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(const QString &configHome, const QString &programPath)
    : m_configHome(configHome), m_programPath(programPath) {}

QString XdgAutostartLoginItem::userConfigHome() {
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative value fails this test and falls through to HOME.
    if (QDir::isAbsolutePath(configHome))
        return configHome;
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return home + QStringLiteral("/.config");
    return {};
}

QString XdgAutostartLoginItem::entryPath() const {
    return m_configHome + QStringLiteral("/autostart/ledeboard.desktop");
}

XdgAutostartLoginItem::Entry XdgAutostartLoginItem::inspectEntry() const {
    struct stat info {};
    // lstat looks at a link itself rather than its target, so a link ends up as notAFile. Only
    // ENOENT and ENOTDIR count as missing; after any other error, such as a folder that may not be
    // searched, the entry counts as foreign and is left alone.
    if (::lstat(QFile::encodeName(entryPath()).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Entry::missing : Entry::foreign;
    if (!S_ISREG(info.st_mode))
        return Entry::notAFile;
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return Entry::foreign;
    const auto keys = desktopEntryKeys(file.readAll());
    const auto arguments = execArguments(keys.value(QStringLiteral("Exec")));
    // Either sign is enough. When Exec yields no arguments, the marker alone decides.
    const bool ours = keys.value(markerKey) == QLatin1String("true") ||
                      (arguments && !arguments->isEmpty() && arguments->first() == m_programPath);
    if (!ours)
        return Entry::foreign;
    const bool switchedOff =
        keys.value(QStringLiteral("Hidden")) == QLatin1String("true") ||
        keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false");
    return switchedOff ? Entry::oursSwitchedOff : Entry::ours;
}

LoginItemService::Status XdgAutostartLoginItem::status() const {
    // A switched-off entry reports notRegistered although its file exists; registerApp and
    // unregisterApp still treat it as this program's.
    return inspectEntry() == Entry::ours ? Status::enabled : Status::notRegistered;
}

QString XdgAutostartLoginItem::entryText() const {
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Ledeboard\n");
    text += QStringLiteral("Comment=Your Bear stories by status, from the system tray\n");
    // The program path must come first, because inspectEntry compares the first Exec argument with
    // it.
    text += QStringLiteral("Exec=") + execValue(QStringList{m_programPath} + m_arguments) + u'\n';
    text += QStringLiteral("Icon=ledeboard\n");
    text += QStringLiteral("Terminal=false\n");
    // Rewriting a switched-off entry turns it on again: this value replaces a false one, and the
    // new text has no Hidden key.
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    // Started once the panel is there, so that the tray icon finds its host: KDE Plasma orders
    // autostart entries by phase, LXQt waits for the tray, GNOME waits the given seconds.
    text += QStringLiteral("X-KDE-autostart-after=panel\n");
    text += QStringLiteral("X-LXQt-Need-Tray=true\n");
    text += QStringLiteral("X-GNOME-Autostart-Delay=3\n");
    text += markerKey + QStringLiteral("=true\n");
    return text;
}

std::optional<QString> XdgAutostartLoginItem::registerApp() {
    const Entry entry = inspectEntry();
    if (entry == Entry::foreign) {
        return failure("Couldn't write %1: %2.", entryPath(),
                       QCoreApplication::translate(
                           "LoginItem", "another program's autostart entry is already there"));
    }
    if (entry == Entry::notAFile) {
        return failure("Couldn't write %1: %2.", entryPath(),
                       QCoreApplication::translate(
                           "LoginItem", "something other than a file (a link, a folder or a "
                                        "pipe) is already there"));
    }
    const QString folder = QFileInfo(entryPath()).path();
    // Private, so that no other user can change what is started at login.
    if (const std::error_code error = makePrivateFolders(folder)) {
        return failure("Couldn't create the folder %1: %2.", folder,
                       QString::fromLocal8Bit(error.message()));
    }
    // QSaveFile writes to a temporary file and renames it on commit, so an earlier entry stays
    // whole if a step fails.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failure("Couldn't write %1: %2.", entryPath(), file.errorString());
    // The result needs no check here, since commit fails after a write error.
    file.write(entryText().toUtf8());
    if (!file.commit())
        return failure("Couldn't write %1: %2.", entryPath(), file.errorString());
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItem::unregisterApp() {
    const Entry entry = inspectEntry();
    // A switched-off entry of this program passes this test and is removed like an active one.
    if (entry == Entry::missing || entry == Entry::foreign || entry == Entry::notAFile)
        return std::nullopt;
    QFile file(entryPath());
    if (!file.remove())
        return failure("Couldn't remove %1: %2.", entryPath(), file.errorString());
    return std::nullopt;
}

} // namespace platform
