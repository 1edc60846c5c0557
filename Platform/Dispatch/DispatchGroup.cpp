/*
 * Keeps a count and a list of pending actions in a shared state guarded by one mutex. enter()
 * raises the count, and the leave() that brings it to zero wakes the waiters and runs the actions.
 * notify() is onEmpty() with an action that posts to a queue.
 */
#include "Platform/Dispatch/DispatchGroup.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform {

struct DispatchGroup::State
{
    std::mutex mutex;
    std::condition_variable emptied;
    int count = 0;
    std::vector<DispatchQueue::Work> onEmpty;
};

DispatchGroup::DispatchGroup()
    : m_state(std::make_shared<State>())
{ }

void DispatchGroup::enter() const
{
    std::lock_guard lock(m_state->mutex);
    ++m_state->count;
}

void DispatchGroup::leave() const
{
    std::vector<DispatchQueue::Work> actions;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->count == 0) {
            throw std::logic_error("DispatchGroup::leave without a matching enter");
        }
        if (--m_state->count > 0) {
            return;
        }
        // Taking the whole list under the lock makes each action run once, even if the group fills
        // and empties again meanwhile.
        actions.swap(m_state->onEmpty);
    }
    m_state->emptied.notify_all();
    // Outside the lock, so that an action may enter the group again.
    for (auto &action : actions) {
        action();
    }
}

void DispatchGroup::wait() const
{
    std::unique_lock lock(m_state->mutex);
    m_state->emptied.wait(lock, [this] { return m_state->count == 0; });
}

void DispatchGroup::notify(DispatchQueue &queue, DispatchQueue::Work work) const
{
    // The lambda is mutable so that the captured work can be moved out; the action runs only once.
    onEmpty([&queue, work = std::move(work)]() mutable { queue.async(std::move(work)); });
}

void DispatchGroup::onEmpty(DispatchQueue::Work action) const
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->count > 0) {
            m_state->onEmpty.push_back(std::move(action));
            return;
        }
    }
    action();
}

int DispatchGroup::count() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->count;
}

} // namespace platform
