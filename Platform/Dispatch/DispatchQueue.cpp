#include "Platform/Dispatch/DispatchQueue.h"

#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

DispatchQueue &DispatchQueue::main()
{
    static MainQueue queue;
    return queue;
}

DispatchQueue &DispatchQueue::global()
{
    static GlobalQueue queue;
    return queue;
}

bool DispatchQueue::isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace platform
