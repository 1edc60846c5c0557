#include "Quillary/Placeholders/SelectedTextSource.h"

#include "Quillary/Foundation/StringExtensions.h"

namespace quillary {

void SelectedTextSource::set(Callback callback)
{
    const std::lock_guard lock(m_mutex);
    m_callback = std::move(callback);
}

SelectedTextSource::Callback SelectedTextSource::get() const
{
    const std::lock_guard lock(m_mutex);
    return m_callback;
}

std::optional<QString> SelectedTextSource::selection() const
{
    const Callback callback = get();
    if (!callback) {
        return std::nullopt;
    }
    std::optional<QString> text = callback();
    if (!text || !trimmedNonEmpty(*text)) {
        return std::nullopt;
    }
    return text;
}

} // namespace quillary
