#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace demo {

// Stands in for Bear when Ledeboard runs on the sample library: carries out the program's
// bear://x-callback-url requests on that library the way Bear does. "/add-text" with
// "replace_all" rewrites a note and its modification date, "/create" adds a note, and
// "/open-note" calls `onOpenNote` with the note's identifier.
class SampleBear {
public:
    SampleBear(QString databasePath, std::function<void(const QString &)> onOpenNote = {});

    // Returns false for a request it does not understand (which Bear would ignore too).
    bool handle(const QUrl &url) const;

private:
    QString m_databasePath;
    std::function<void(const QString &)> m_onOpenNote;
};

} // namespace demo
