/*
 * Removes registered temporary folders when SIGINT, SIGTERM or SIGHUP ends the process. Callers
 * register a folder with remember and release its slot with forget, while install sets the
 * handler. The handler works on fixed storage and makes plain system calls, because allocating or
 * locking is not allowed there.
 */
#include "data/InterruptCleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <limits.h>

namespace interruptcleanup {
namespace {

struct Slot {
    volatile sig_atomic_t used = 0;
    int fd = -1;
    char path[PATH_MAX] = {};
};

std::array<Slot, 8> slots;

void removeFolders(int signal) {
    for (Slot &slot : slots) {
        if (!slot.used)
            continue;
        for (const char *name : fileNames)
            ::unlinkat(slot.fd, name, 0);
        ::rmdir(slot.path);
    }
    // The handler was reset on entry: the signal, raised again, ends the process once this
    // handler returns.
    ::raise(signal);
}

} // namespace

void install() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        // A signal the process was started to ignore, as under nohup, stays ignored.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeFolders;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// The descriptor is neither duplicated nor closed here, so it must stay open until forget.
int remember(int folderFd, const char *path) {
    if (std::strlen(path) >= PATH_MAX)
        return -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].used)
            continue;
        slots[i].fd = folderFd;
        std::strcpy(slots[i].path, path);
        // Set last: a slot counts only once its descriptor and path are stored.
        slots[i].used = 1;
        return int(i);
    }
    return -1;
}

void forget(int slot) {
    if (slot >= 0 && size_t(slot) < slots.size())
        slots[size_t(slot)].used = 0;
}

} // namespace interruptcleanup
