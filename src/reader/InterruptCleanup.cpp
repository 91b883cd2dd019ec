#include "reader/InterruptCleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <limits.h>

namespace interruptcleanup {
namespace {

// A slot is free, being filled by the thread that claimed it, or holds a folder. Threads claim
// slots without locks, so that the signal handler never waits for one.
enum SlotUse : int { freeSlot, claimedSlot, usedSlot };
static_assert(std::atomic<int>::is_always_lock_free);

struct Slot {
    std::atomic<int> used = freeSlot;
    int fd = -1;
    char path[PATH_MAX] = {};
};

std::array<Slot, 8> slots;

void removeFolders(int signal) {
    for (Slot &slot : slots) {
        if (slot.used.load() != usedSlot)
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
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeFolders;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

int remember(int folderFd, const char *path) {
    if (std::strlen(path) >= PATH_MAX)
        return -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        int expected = freeSlot;
        if (!slots[i].used.compare_exchange_strong(expected, claimedSlot))
            continue;
        slots[i].fd = folderFd;
        std::strcpy(slots[i].path, path);
        slots[i].used.store(usedSlot);
        return int(i);
    }
    return -1;
}

void forget(int slot) {
    if (slot >= 0 && size_t(slot) < slots.size())
        slots[size_t(slot)].used.store(freeSlot);
}

} // namespace interruptcleanup
