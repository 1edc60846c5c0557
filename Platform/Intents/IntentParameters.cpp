/*
 * Keeps values in a map in which an empty value and a missing key are the same. The typed getters
 * share read(), which copies a value out only if it is stored as exactly that type.
 */
#include "Platform/Intents/IntentParameters.h"

namespace platform {

namespace {

// A missing key and a value of another type both give nullopt; has() tells them apart.
template<typename T>
std::optional<T> read(const std::map<QString, ParameterValue> &values, const QString &key)
{
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    if (const auto *value = std::get_if<T>(&found->second)) {
        return *value;
    }
    return std::nullopt;
}

} // namespace

void IntentParameters::set(const QString &key, ParameterValue value)
{
    // Erasing here lets a caller set an empty default without has() becoming true.
    if (std::holds_alternative<std::monostate>(value)) {
        m_values.erase(key);
        return;
    }
    m_values[key] = std::move(value);
}

bool IntentParameters::has(const QString &key) const
{
    return m_values.count(key) > 0;
}

ParameterValue IntentParameters::value(const QString &key) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? ParameterValue {} : found->second;
}

std::optional<QString> IntentParameters::text(const QString &key) const
{
    return read<QString>(m_values, key);
}

std::optional<QStringList> IntentParameters::texts(const QString &key) const
{
    return read<QStringList>(m_values, key);
}

bool IntentParameters::flag(const QString &key) const
{
    // A text "true" also reads as false, since only a stored bool counts.
    return read<bool>(m_values, key).value_or(false);
}

std::optional<Entity> IntentParameters::entity(const QString &key) const
{
    return read<Entity>(m_values, key);
}

std::optional<std::vector<Entity>> IntentParameters::entities(const QString &key) const
{
    return read<std::vector<Entity>>(m_values, key);
}

} // namespace platform
