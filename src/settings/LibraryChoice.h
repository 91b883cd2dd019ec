#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class UserDefaults;
}

// The settings' row for Bear's library: the database in use, what chose it, and the library
// chosen in the settings, which every later start reads unless --database, --demo or
// LEDEBOARD_BEAR_DATABASE say otherwise.
class LibraryChoice : public QObject {
    Q_OBJECT
    // The database read now.
    Q_PROPERTY(QString path READ path NOTIFY changed)
    // What chose it, in the user's words ("Bear's own place", "chosen in Settings", ...).
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY changed)
    // Whether a library is chosen in the settings (else Bear's own place is the default).
    Q_PROPERTY(bool chosen READ isChosen NOTIFY changed)
    // While --database, --demo or the environment choose the library: which library the
    // settings lead to, and when. Empty otherwise.
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    // Asks the user for a database file, starting in `folder`; none when they cancel.
    using FilePicker = std::function<std::optional<QString>(const QString &folder)>;

    // Over the given store, which must outlive the choice.
    explicit LibraryChoice(platform::UserDefaults &defaults, QObject *parent = nullptr);
    static LibraryChoice &shared();

    QString path() const;
    QString sourceText() const;
    bool isChosen() const;
    QString note() const;

    // The application's file dialog; without one, "Choose…" does nothing.
    static void setFilePicker(FilePicker picker);
    // "Choose…": the file dialog, then choosePath with the file picked.
    Q_INVOKABLE void choose();
    // Stores `path` (in its canonical form) as the library of the settings.
    Q_INVOKABLE void choosePath(const QString &path);
    // Back to Bear's own place.
    Q_INVOKABLE void useDefault();
    // Tells the views again what is in use (after the application switched library).
    Q_INVOKABLE void refresh();

signals:
    void changed();
    // The library of the settings changed; the application reads it when it is the one in use.
    void settingChanged();

private:
    void setChoice(const std::optional<QString> &path);

    platform::UserDefaults &m_defaults;
};
