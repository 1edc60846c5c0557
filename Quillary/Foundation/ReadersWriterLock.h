#pragma once

#include "Quillary/Foundation/Lock.h"

#include <pthread.h>

namespace quillary {

// A Lock over a POSIX read-write lock: readers run in parallel, a writer excludes everyone. It is
// not reentrant: taking it again on a thread that holds it for writing throws std::system_error
// (the lock reports the deadlock) instead of hanging; upgrading a read to a write deadlocks.
class ReadersWriterLock final : public Lock
{
public:
    ReadersWriterLock();
    ~ReadersWriterLock() override;
    ReadersWriterLock(const ReadersWriterLock &) = delete;
    ReadersWriterLock &operator=(const ReadersWriterLock &) = delete;

protected:
    void lockShared() override;
    void unlockShared() override;
    void lockExclusive() override;
    void unlockExclusive() override;

private:
    pthread_rwlock_t m_lock;
};

} // namespace quillary
