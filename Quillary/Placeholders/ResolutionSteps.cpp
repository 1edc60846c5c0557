#include "Quillary/Placeholders/ResolutionSteps.h"

#include <QCoreApplication>
#include <QThread>

#include <deque>

namespace quillary {

namespace {

void runStep(DispatchQueueProtocol::Work step)
{
    thread_local bool running = false;
    thread_local std::deque<DispatchQueueProtocol::Work> deferred;
    if (running) {
        deferred.push_back(std::move(step));
        return;
    }
    running = true;
    struct Reset
    {
        ~Reset()
        {
            running = false;
            deferred.clear();
        }
    } reset;
    step();
    while (!deferred.empty()) {
        DispatchQueueProtocol::Work next = std::move(deferred.front());
        deferred.pop_front();
        next();
    }
}

} // namespace

void postResolutionStep(DispatchQueueProtocol &queue, DispatchQueueProtocol::Work step)
{
    queue.async([step = std::move(step)]() mutable { runStep(std::move(step)); });
}

bool isMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void assertOffMainThread([[maybe_unused]] DispatchQueueProtocol &queue)
{
    Q_ASSERT_X(&queue.main() == &queue.global() || !isMainThread(), "placeholder resolution",
               "expansion work must run on a worker, never on the main thread");
}

bool prototypeClaims(const PlaceholderPrototype &prototype, const QString &encoded)
{
    return prototype
        && encoded.contains(QStringLiteral("{@") + prototype->token(), Qt::CaseInsensitive)
        && prototype->matches(encoded);
}

} // namespace quillary
