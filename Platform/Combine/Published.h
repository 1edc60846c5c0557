#pragma once

#include "Platform/Combine/CurrentValueSubject.h"

namespace platform {

// A view model's observable property: the value plus a publisher of it. Subscribers get the
// current value at once and then every assignment (also of an equal value; chain
// removeDuplicates() where that matters), after the new value is stored.
template<typename T>
class Published
{
public:
    using Callback = typename Publisher<T>::Callback;

    explicit Published(T initial = T {})
        : m_subject(std::move(initial))
    { }

    T value() const { return m_subject.value(); }
    void set(const T &value) { m_subject.send(value); }
    Published &operator=(const T &value)
    {
        set(value);
        return *this;
    }

    template<typename F>
    [[nodiscard]] Cancellable sink(F &&callback) const
    {
        return m_subject.sink(std::forward<F>(callback));
    }
    Publisher<T> publisher() const { return m_subject.publisher(); }

private:
    CurrentValueSubject<T> m_subject;
};

} // namespace platform
