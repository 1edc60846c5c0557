/*
 * Keeps either a value or an error in one variant, and both constructors are implicit, so a
 * function can return a T or a RichTextError directly.
 */
#pragma once

#include "Platform/RichText/RichTextError.h"

#include <utility>
#include <variant>

namespace platform {

// A value or the reason there is none.
template<typename T>
class RichTextResult
{
public:
    RichTextResult(T value)
        : m_state(std::move(value))
    { }
    RichTextResult(RichTextError error)
        : m_state(std::move(error))
    { }
    static RichTextResult failure(const QString &message) { return RichTextError {message}; }

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const T &value() const & { return std::get<T>(m_state); }
    // Picked for an rvalue, so std::move(result).value() hands over the value without a copy.
    T &&value() && { return std::get<T>(std::move(m_state)); }
    // Only when !ok().
    const RichTextError &error() const { return std::get<RichTextError>(m_state); }

private:
    std::variant<T, RichTextError> m_state;
};

} // namespace platform
