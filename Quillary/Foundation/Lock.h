#pragma once

#include <type_traits>
#include <utility>

namespace quillary {

// A lock for values shared between threads: read() runs a callback under the shared lock, write()
// under the exclusive one. Both return the callback's result (by value, so nothing guarded leaks
// out of the lock) and release the lock also when the callback throws, passing the error on.
class Lock
{
public:
    virtual ~Lock() = default;

    template<typename F>
    std::decay_t<std::invoke_result_t<F &>> read(F &&callback)
    {
        Guard guard(*this, false);
        return callback();
    }

    template<typename F>
    std::decay_t<std::invoke_result_t<F &>> write(F &&callback)
    {
        Guard guard(*this, true);
        return callback();
    }

protected:
    virtual void lockShared() = 0;
    virtual void unlockShared() = 0;
    virtual void lockExclusive() = 0;
    virtual void unlockExclusive() = 0;

private:
    class Guard
    {
    public:
        Guard(Lock &lock, bool exclusive)
            : m_lock(lock)
            , m_exclusive(exclusive)
        {
            m_exclusive ? m_lock.lockExclusive() : m_lock.lockShared();
        }
        ~Guard() { m_exclusive ? m_lock.unlockExclusive() : m_lock.unlockShared(); }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        Lock &m_lock;
        bool m_exclusive;
    };
};

} // namespace quillary
