#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace quillary {

// Where the selection-dependent kinds read the selected text from. The resolver installs the
// callback on a shared prototype while other threads may read it, so access is locked; the
// callback itself runs outside the lock.
class SelectedTextSource
{
public:
    using Callback = std::function<std::optional<QString>()>;

    void set(Callback callback);
    Callback get() const;

    // The selected text as the callback returns it, untrimmed; none when no callback is installed,
    // it returns nothing, or the text is blank.
    std::optional<QString> selection() const;

private:
    mutable std::mutex m_mutex;
    Callback m_callback;
};

} // namespace quillary
