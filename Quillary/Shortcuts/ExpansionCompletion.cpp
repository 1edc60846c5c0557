#include "Quillary/Shortcuts/ExpansionCompletion.h"

#include <QCoro/QCoroSignal>

namespace quillary {

void ExpansionCompletion::deliver(const QString &text)
{
    if (m_done) {
        return;
    }
    // The flag and text are set before the signal, because a waiter may resume inside emit and
    // read m_text at once.
    m_done = true;
    m_text = text;
    emit delivered();
}

// Holding the shared_ptr by value keeps the object alive while the coroutine is suspended.
QCoro::Task<QString> ExpansionCompletion::wait(std::shared_ptr<ExpansionCompletion> completion)
{
    if (!completion->m_done) {
        co_await qCoro(completion.get(), &ExpansionCompletion::delivered);
    }
    co_return completion->m_text;
}

} // namespace quillary
