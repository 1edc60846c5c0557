/*
 * Maps the four hooks of Lock onto one pthread read-write lock that lives as long as the object.
 * Failures to create or take the lock are thrown, so a caller that gets past a lock call holds it.
 */
#include "Quillary/Foundation/ReadersWriterLock.h"

#include <cstring>
#include <system_error>

namespace quillary {

namespace {

// The pthread calls return their error number instead of setting errno, so the result itself
// becomes the exception's code.
void check(int result, const char *what)
{
    if (result != 0) {
        throw std::system_error(result, std::generic_category(), what);
    }
}

} // namespace

ReadersWriterLock::ReadersWriterLock()
{
    std::memset(&m_lock, 0, sizeof m_lock);
    check(pthread_rwlock_init(&m_lock, nullptr), "pthread_rwlock_init");
}

ReadersWriterLock::~ReadersWriterLock()
{
    pthread_rwlock_destroy(&m_lock);
}

void ReadersWriterLock::lockShared()
{
    check(pthread_rwlock_rdlock(&m_lock), "pthread_rwlock_rdlock");
}

void ReadersWriterLock::unlockShared()
{
    pthread_rwlock_unlock(&m_lock);
}

void ReadersWriterLock::lockExclusive()
{
    check(pthread_rwlock_wrlock(&m_lock), "pthread_rwlock_wrlock");
}

void ReadersWriterLock::unlockExclusive()
{
    pthread_rwlock_unlock(&m_lock);
}

} // namespace quillary
