#pragma once

#include "Platform/Combine/Subject.h"

namespace platform {

// Holds a value; a new subscriber first gets the current value, then every value sent. Sending
// stores the value and passes it on. No value sent later can reach a new subscriber before the
// replayed one.
template<typename T>
class CurrentValueSubject : public Subject<T>
{
public:
    explicit CurrentValueSubject(T initial = T {})
        : Subject<T>(std::make_shared<SubjectState<T>>(std::move(initial)))
    { }

    T value() const { return *this->state().current(); }
};

} // namespace platform
