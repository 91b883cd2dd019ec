#include "platform/UrlHandOver.h"
#include "platform/UrlOpener.h"

#include <QPointer>
#include <QQueue>

#include <memory>

namespace platform {
namespace {

// A URL waiting for its turn, with the handler installed when it was given (none: the system).
struct Waiting {
    QUrl url;
    UrlHandler handler;
    QPointer<QObject> context;
    bool hasContext = false;
    UrlOpened done;
};

// The URLs given to openUrlLater, handed to the system one at a time in the order given.
class UrlOpenQueue {
public:
    void add(Waiting waiting) {
        m_waiting.enqueue(std::move(waiting));
        if (!m_busy)
            next();
    }

private:
    void next() {
        while (!m_busy && !m_waiting.isEmpty()) {
            Waiting waiting = m_waiting.dequeue();
            if (waiting.handler) {
                report(waiting, waiting.handler(waiting.url));
                continue;
            }
            m_busy = true;
            auto shared = std::make_shared<Waiting>(std::move(waiting));
            m_handOver = std::make_unique<UrlHandOver>(shared->url,
                                                       [this, shared](const UrlOpenResult &result) {
                                                           // The hand-over ends once its caller has
                                                           // heard: it goes on the next turn of the
                                                           // event loop, not from inside its own
                                                           // signal.
                                                           m_handOver.release()->deleteLater();
                                                           m_busy = false;
                                                           report(*shared, result);
                                                           next();
                                                       });
            m_handOver->start();
        }
    }

    static void report(const Waiting &waiting, const UrlOpenResult &result) {
        if (waiting.done && (!waiting.hasContext || waiting.context))
            waiting.done(result);
    }

    QQueue<Waiting> m_waiting;
    std::unique_ptr<UrlHandOver> m_handOver;
    bool m_busy = false;
};

UrlOpenQueue &queue() {
    // Never destroyed: an opener may still be at work when the program ends.
    static auto *const instance = new UrlOpenQueue;
    return *instance;
}

} // namespace

void openUrlLater(const QUrl &url, QObject *context, UrlOpened done) {
    queue().add({url, urlHandler(), QPointer(context), context != nullptr, std::move(done)});
}

} // namespace platform
