#pragma once

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/Subscriber.h"
#include "Platform/Combine/Unit.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

// A stream of values that can be subscribed to and transformed. A publisher is a cheap value: it
// only knows how to subscribe to its source, and each sink makes a new subscription.
template<typename T>
class Publisher
{
public:
    using Callback = std::function<void(const T &)>;
    using Subscribe = std::function<Cancellable(Callback)>;

    explicit Publisher(Subscribe subscribe)
        : m_subscribe(std::move(subscribe))
    { }

    // Calls the callback with every value until the returned token is cancelled or destroyed.
    [[nodiscard]] Cancellable sink(Callback callback) const
    {
        return m_subscribe(std::move(callback));
    }

    // Signal-only streams: the callback takes no value.
    [[nodiscard]] Cancellable
    sink(std::function<void()> callback) const requires std::same_as<T, Unit>
    {
        return sink(Callback([callback = std::move(callback)](const Unit &) { callback(); }));
    }

    // Drops a value equal to the one passed on just before it.
    Publisher removeDuplicates() const requires std::equality_comparable<T>
    {
        return Publisher([upstream = m_subscribe](Callback downstream) {
            struct Last
            {
                std::mutex mutex;
                std::optional<T> value;
            };
            auto last = std::make_shared<Last>();
            return upstream([last, downstream = std::move(downstream)](const T &value) {
                {
                    std::lock_guard lock(last->mutex);
                    if (last->value && *last->value == value) {
                        return;
                    }
                    last->value = value;
                }
                downstream(value);
            });
        });
    }

    // Passes a value on only once the interval has gone by without a newer one, and then the
    // newest; the value is delivered on the given queue, which must outlive the subscription.
    Publisher debounce(std::chrono::milliseconds interval, DispatchQueue &queue) const
    {
        return Publisher([upstream = m_subscribe, interval, queue = &queue](Callback downstream) {
            struct Pending
            {
                std::mutex mutex;
                std::optional<T> value;
                std::uint64_t generation = 0;
            };
            auto pending = std::make_shared<Pending>();
            auto subscriber = std::make_shared<Subscriber<T>>(std::move(downstream));
            Cancellable source = upstream([pending, subscriber, interval, queue](const T &value) {
                std::uint64_t generation = 0;
                {
                    std::lock_guard lock(pending->mutex);
                    pending->value = value;
                    generation = ++pending->generation;
                }
                queue->asyncAfter(interval, [pending, subscriber, generation] {
                    std::optional<T> newest;
                    {
                        std::lock_guard lock(pending->mutex);
                        if (pending->generation != generation || !pending->value) {
                            return;
                        }
                        newest.swap(pending->value);
                    }
                    subscriber->receive(*newest);
                });
            });
            return chain(subscriber, std::move(source));
        });
    }

    // Delivers every value on the given queue (always later, even when already on it). The queue
    // must outlive the subscription.
    Publisher receiveOn(DispatchQueue &queue) const
    {
        return Publisher([upstream = m_subscribe, queue = &queue](Callback downstream) {
            auto subscriber = std::make_shared<Subscriber<T>>(std::move(downstream));
            Cancellable source = upstream([subscriber, queue](const T &value) {
                queue->async([subscriber, value] { subscriber->receive(value); });
            });
            return chain(subscriber, std::move(source));
        });
    }

    // Delivers every value on the main queue.
    Publisher receiveOnMain() const { return receiveOn(DispatchQueue::main()); }

private:
    // The token of an operator: it silences the operator's own subscriber first, so that values
    // already posted to a queue are not delivered, then ends the subscription to the source.
    static Cancellable chain(std::shared_ptr<Subscriber<T>> subscriber, Cancellable source)
    {
        auto upstream = std::make_shared<Cancellable>(std::move(source));
        return Cancellable([subscriber, upstream] {
            subscriber->cancel();
            upstream->cancel();
        });
    }

    Subscribe m_subscribe;
};

} // namespace platform
