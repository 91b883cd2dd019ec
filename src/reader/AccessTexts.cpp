/*
 * Maps the result of the access check to the words shown for it, with one set compiled for macOS
 * and another for other platforms. The fields are filled by position, so each list must keep the
 * order title, explanation, path, hint, action label.
 */
#include "reader/AccessTexts.h"

#include <QtGlobal>

AccessTexts accessTexts(BearDatabase::Access access) {
    using BearDatabase::Access;
#ifdef Q_OS_MACOS
    switch (access) {
    case Access::available:
        return {};
    case Access::notInstalled:
        return {QStringLiteral("Couldn't find Bear's database"),
                QStringLiteral("Make sure Bear is installed and has been opened at least once."),
                {},
                {},
                {}};
    case Access::accessDenied:
        return {QStringLiteral("Ledeboard needs Full Disk Access"),
                QStringLiteral("macOS is blocking access to Bear's notes. Grant Ledeboard Full "
                               "Disk Access, then return here and refresh."),
                {},
                QStringLiteral("System Settings \u2192 Privacy & Security \u2192 Full Disk Access"),
                QStringLiteral("Open Settings")};
    }
#else
    switch (access) {
    case Access::available:
        // checkAccess also answers available for a link loop or a folder at the path, so empty
        // texts do not promise that a read will succeed.
        return {};
    case Access::notInstalled:
        // The path is looked up when the text is built, so it names the location in force at that
        // moment.
        return {QStringLiteral("Couldn't find Bear's database"),
                QStringLiteral("Bear keeps its notes on a Mac. Ledeboard reads a copy of Bear's "
                               "library synced to this computer, and looked for its database "
                               "here:"),
                BearDatabase::databasePath(),
                QStringLiteral("Choose the copy's database.sqlite in Settings (or start Ledeboard "
                               "with --database PATH); to look around first, try the sample "
                               "library: ledeboard --demo"),
                {}};
    case Access::accessDenied:
        return {QStringLiteral("Ledeboard can't read Bear's database"),
                QStringLiteral("You are not allowed to read this file, or the folder it is in:"),
                BearDatabase::databasePath(),
                {},
                QStringLiteral("Open Folder")};
    }
#endif
    // Reached only when no case matches; without a default label, a compiler can warn about an
    // enumerator left out.
    return {};
}
