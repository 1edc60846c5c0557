#pragma once

#include <QString>

#include <concepts>
#include <variant>

namespace quillary {

// One argument of a localized format: a signed 64-bit integer or a text. The formatter checks each
// conversion against the kind, so a translation cannot make an integer be read as a text.
class FormatArgument
{
public:
    enum class Kind { integer, text };

    template<std::integral T>
    requires(!std::same_as<T, bool>) FormatArgument(T value)
        : m_value(static_cast<qint64>(value))
    { }
    FormatArgument(const QString &text)
        : m_value(text)
    { }

    Kind kind() const
    {
        return std::holds_alternative<qint64>(m_value) ? Kind::integer : Kind::text;
    }
    qint64 integer() const { return std::get<qint64>(m_value); }
    const QString &text() const { return std::get<QString>(m_value); }

private:
    std::variant<qint64, QString> m_value;
};

} // namespace quillary
