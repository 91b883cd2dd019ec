/*
 * Shows which library is in use and lets the user choose another. BearDatabase says what is read
 * now and why, while librarysetting holds the stored choice, which an option or the environment
 * may override. Choosing a file and going back to the default both end in setChoice.
 */
#include "settings/LibraryChoice.h"

#include "platform/UserDefaults.h"
#include "reader/BearDatabase.h"
#include "reader/CanonicalPath.h"
#include "reader/LibrarySetting.h"

#include <QFileInfo>

namespace {

// One picker for the whole process, empty until setFilePicker is called; choose() tests it first
// because calling an empty std::function throws.
LibraryChoice::FilePicker &filePicker() {
    static LibraryChoice::FilePicker picker;
    return picker;
}

} // namespace

LibraryChoice::LibraryChoice(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults) {}

LibraryChoice &LibraryChoice::shared() {
    static LibraryChoice choice(platform::standardUserDefaults());
    return choice;
}

QString LibraryChoice::path() const {
    return BearDatabase::databasePath();
}

QString LibraryChoice::sourceText() const {
    using BearDatabase::PathSource;
    switch (BearDatabase::databaseLocation().source) {
    case PathSource::option:
        return QStringLiteral("Given with --database");
    case PathSource::sample:
        return QStringLiteral("The sample library (--demo)");
    case PathSource::environment:
        return QStringLiteral("Given by LEDEBOARD_BEAR_DATABASE");
    case PathSource::setting:
        return QStringLiteral("Chosen here");
    case PathSource::bear:
        return QStringLiteral("Bear's own place");
    }
    return {};
}

// Looks at the stored choice and not at the source in use, so it can be true while --database
// decides what is read.
bool LibraryChoice::isChosen() const {
    return librarysetting::stored(m_defaults).has_value();
}

QString LibraryChoice::note() const {
    const QString stored =
        librarysetting::stored(m_defaults).value_or(BearDatabase::bearDatabasePath());
    switch (BearDatabase::databaseLocation().source) {
    case BearDatabase::PathSource::option:
    case BearDatabase::PathSource::sample:
        return QStringLiteral("Without --database or --demo Ledeboard reads the library chosen "
                              "here (%1); choosing one reads it now.")
            .arg(stored);
    case BearDatabase::PathSource::environment:
        return QStringLiteral("LEDEBOARD_BEAR_DATABASE names the library in use; without it "
                              "Ledeboard reads the one chosen here (%1).")
            .arg(stored);
    case BearDatabase::PathSource::setting:
    case BearDatabase::PathSource::bear:
        break;
    }
    return {};
}

void LibraryChoice::setFilePicker(FilePicker picker) {
    filePicker() = std::move(picker);
}

void LibraryChoice::choose() {
    if (!filePicker())
        return;
    // The dialog opens in the folder of the stored library, else of the one in use: for
    // /a/b/c.sqlite that is /a/b.
    const std::optional<QString> stored = librarysetting::stored(m_defaults);
    if (const std::optional<QString> picked =
            filePicker()(QFileInfo(stored.value_or(path())).absolutePath()))
        choosePath(*picked);
}

void LibraryChoice::choosePath(const QString &path) {
    if (!path.isEmpty())
        setChoice(canonicalPath(path));
}

void LibraryChoice::useDefault() {
    setChoice(std::nullopt);
}

void LibraryChoice::refresh() {
    // settingChanged is left out, as the stored choice is the same.
    emit changed();
}

void LibraryChoice::setChoice(const std::optional<QString> &path) {
    // Storing comes first because apply gets the choice only through the defaults; the signals
    // come last so that views reading path() in response find the new state.
    librarysetting::store(m_defaults, path);
    librarysetting::apply(m_defaults);
    emit changed();
    emit settingChanged();
}
