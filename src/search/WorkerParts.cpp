#include "search/WorkerParts.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// What the threads running the parts of one call share. A thread that starts after the call
// returned finds no part left and touches nothing else.
struct Shared {
    qsizetype parts = 0;
    const std::function<void(qsizetype)> *work = nullptr;
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> done{0};
    std::mutex mutex;
    std::condition_variable finished;
};

void runLeft(Shared &shared) {
    for (qsizetype part = shared.next++; part < shared.parts; part = shared.next++) {
        (*shared.work)(part);
        if (++shared.done == shared.parts) {
            const std::lock_guard lock(shared.mutex);
            shared.finished.notify_all();
        }
    }
}

// One thread fewer than the processor runs at once: the calling thread is the last.
struct Workers : QThreadPool {
    Workers() { setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 7)); }
};

QThreadPool &workers() {
    static Workers pool;
    return pool;
}

} // namespace

void runParts(qsizetype parts, const std::function<void(qsizetype)> &work) {
    if (parts <= 1) {
        if (parts == 1)
            work(0);
        return;
    }
    auto shared = std::make_shared<Shared>();
    shared->parts = parts;
    shared->work = &work;
    QThreadPool &pool = workers();
    for (qsizetype helper = std::min<qsizetype>(pool.maxThreadCount(), parts - 1); helper > 0;
         --helper)
        pool.start([shared] { runLeft(*shared); });
    runLeft(*shared);
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&shared] { return shared->done == shared->parts; });
}
