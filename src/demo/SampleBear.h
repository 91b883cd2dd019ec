#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace demo {

// Stands in for Bear wherever Bear is not there (the sample library, the tests): carries out
// the program's bear://x-callback-url requests on a library of our own the way Bear does.
// "/add-text" with "replace_all" rewrites a live note, its title and its modification date,
// "/create" adds a note, and "/open-note" calls `onOpenNote` with the note's identifier. Bear
// titles a note after its first line, without the heading marks.
class SampleBear {
public:
    SampleBear(QString databasePath, std::function<void(const QString &)> onOpenNote = {});

    // Returns false for a request it does not understand (which Bear would ignore too).
    bool handle(const QUrl &url) const;

    // Where the modification dates of Bear's changes come from, in seconds since 2001-01-01
    // UTC; the current time unless set.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

private:
    double now() const;

    QString m_databasePath;
    std::function<void(const QString &)> m_onOpenNote;
    std::function<double()> m_clock;
};

} // namespace demo
