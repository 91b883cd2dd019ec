#pragma once

#include "platform/desktop/LoginItemService.h"

#include <QString>

namespace platform {

// The login item of a program as an XDG autostart entry, <config home>/autostart/ledeboard.desktop.
//
// - status: enabled when the entry exists, is this program's (it carries the X-Ledeboard marker
//   or its Exec runs this program) and is not switched off (Hidden=true, or
//   X-GNOME-Autostart-enabled=false, as desktop settings do); not registered otherwise.
// - registerApp writes the entry atomically, its Exec running the program with the arguments
//   given (an entry already there is rewritten). An entry of another program at that path is left
//   alone and the registration fails, rather than overwriting a file this program did not write.
// - unregisterApp removes this program's entry; with no entry, or another program's, there is
//   nothing to remove and it succeeds.
// Failures carry the system's own text (for example "Not a directory").
class XdgAutostartLoginItem final : public LoginItemService {
public:
    XdgAutostartLoginItem(const QString &configHome, const QString &programPath);

    // The config home of the XDG base directory rules: $XDG_CONFIG_HOME when it is an absolute
    // path, otherwise ~/.config; empty when neither can be found.
    static QString userConfigHome();

    QString entryPath() const;
    Status status() const override;
    std::optional<QString> registerApp() override;
    std::optional<QString> unregisterApp() override;
    void setArguments(const QStringList &arguments) override { m_arguments = arguments; }

private:
    // `notAFile`: a link, folder, FIFO or socket in the entry's place, which is neither read
    // nor written through.
    enum class Entry { missing, ours, oursSwitchedOff, foreign, notAFile };
    Entry inspectEntry() const;
    QString entryText() const;

    QString m_configHome;
    QString m_programPath;
    QStringList m_arguments;
};

} // namespace platform
