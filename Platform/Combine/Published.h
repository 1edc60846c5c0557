#pragma once

#include "Platform/Combine/CurrentValueSubject.h"

namespace platform {

// A view model's observable property: the value plus a publisher of it. Subscribers get the
// current value at once and then every assignment (also of an equal value; chain
// removeDuplicates() where that matters), after the new value is stored.
template<typename T>
class Published : public CurrentValueSubject<T>
{
public:
    using CurrentValueSubject<T>::CurrentValueSubject;

    void set(const T &value) { this->send(value); }
    Published &operator=(const T &value)
    {
        set(value);
        return *this;
    }
};

} // namespace platform
