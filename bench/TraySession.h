#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <functional>

// What the tray figures of ledeboard-bench-show share: a tray host on the X server the process
// runs on (started under xvfb-run), and waits that keep the event loop turning.
namespace bench {

// jwm with a tray strip at the top of the screen, for as long as the object lives.
class TrayHost {
public:
    TrayHost() = default;
    TrayHost(const TrayHost &) = delete;
    TrayHost &operator=(const TrayHost &) = delete;
    ~TrayHost();

    // Starts jwm and waits until a tray host is there; false when none came.
    bool start();

private:
    QTemporaryDir m_folder;
    QProcess m_jwm;
};

// Handles events until `done` holds; false when it did not within `ms`.
bool waitFor(const std::function<bool()> &done, int ms);
// Handles events for `ms`.
void settle(int ms);
// The resident memory of the process `pid` (VmRSS), in MiB; negative when unknown.
double residentMb(qint64 pid);

} // namespace bench
