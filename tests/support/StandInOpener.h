#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Stands in for the desktop's xdg-mime and xdg-open while it lives, as the only programs on
// PATH: the lookup finds a handler for bear: only once the test releases it, as on a loaded
// desktop that takes its time, and the opener records each URL it is given, then exits with the
// status chosen.
class StandInOpener {
public:
    explicit StandInOpener(int openerExitStatus = 0);
    ~StandInOpener();
    StandInOpener(const StandInOpener &) = delete;
    StandInOpener &operator=(const StandInOpener &) = delete;

    // Lets every lookup, waiting or still to come, answer.
    void release();
    // The URLs the opener was given, in order.
    QList<QByteArray> openedUrls() const;
    // How many lookups have started.
    int lookups() const;

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};

} // namespace testsupport
