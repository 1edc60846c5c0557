#pragma once

#include "Quillary/Foundation/Lock.h"
#include "Quillary/Foundation/ReadersWriterLock.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace quillary {

// One value guarded by a Lock. get() copies it under the shared lock, set() stores under the
// exclusive lock, and modify() changes it in place as one critical section under the exclusive
// lock, so concurrent modifications never lose an update.
template<typename Value>
class Atomic
{
public:
    explicit Atomic(Value initial = Value {},
                    std::unique_ptr<Lock> lock = std::make_unique<ReadersWriterLock>())
        : m_value(std::move(initial))
        , m_lock(std::move(lock))
    { }
    Atomic(const Atomic &) = delete;
    Atomic &operator=(const Atomic &) = delete;

    Value get() const
    {
        return m_lock->read([this] { return m_value; });
    }

    void set(Value value)
    {
        m_lock->write([&] { m_value = std::move(value); });
    }

    // Calls change(Value &) with the guarded value and returns what it returns.
    template<typename F>
    std::decay_t<std::invoke_result_t<F &, Value &>> modify(F &&change)
    {
        return m_lock->write([&]() -> decltype(auto) { return change(m_value); });
    }

    Lock &lock() const { return *m_lock; }

private:
    Value m_value;
    std::unique_ptr<Lock> m_lock;
};

} // namespace quillary
