#pragma once

#include "Platform/Combine/Subject.h"
#include "Platform/Combine/Unit.h"

#include <concepts>

namespace platform {

// Passes every value sent to the subscribers present at that moment; keeps no value.
template<typename T>
class PassthroughSubject : public Subject<T>
{
public:
    PassthroughSubject()
        : Subject<T>(std::make_shared<SubjectState<T>>())
    { }

    using Subject<T>::send;
    void send() const requires std::same_as<T, Unit> { Subject<T>::send(Unit {}); }
};

} // namespace platform
