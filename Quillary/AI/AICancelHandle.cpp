#include "Quillary/AI/AICancelHandle.h"

namespace quillary {

AICancelHandle::AICancelHandle()
    : m_state(std::make_shared<State>())
{ }

void AICancelHandle::cancel() const
{
    if (m_state->cancelled) {
        return;
    }
    m_state->cancelled = true;
    // The abort may finish the exchange at once and clear itself, so it runs from a copy.
    if (const std::function<void()> abort = m_state->abort) {
        abort();
    }
}

bool AICancelHandle::isCancelled() const
{
    return m_state->cancelled;
}

void AICancelHandle::setAbort(std::function<void()> abort) const
{
    m_state->abort = std::move(abort);
}

} // namespace quillary
