/*
 * Creates the two process-wide queues on first use and tells whether the caller is on the
 * application's thread.
 */
#include "Platform/Dispatch/DispatchQueue.h"

#include "Platform/Dispatch/SystemQueue.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

DispatchQueue &DispatchQueue::main()
{
    static SystemQueue queue(SystemQueue::Kind::main);
    return queue;
}

DispatchQueue &DispatchQueue::global()
{
    static SystemQueue queue(SystemQueue::Kind::global);
    return queue;
}

bool DispatchQueue::isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without a QCoreApplication this is false on every thread.
    return app && QThread::currentThread() == app->thread();
}

} // namespace platform
