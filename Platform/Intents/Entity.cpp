/*
 * Looks up and replaces property values with a linear scan over a vector of pairs, which keeps
 * keys in the order they were first set.
 */
#include "Platform/Intents/Entity.h"

namespace platform {

Entity::Entity(QString typeName, QString id, DisplayRepresentation display)
    : m_typeName(std::move(typeName))
    , m_id(std::move(id))
    , m_display(std::move(display))
{ }

PropertyValue Entity::value(const QString &key) const
{
    for (const auto &[name, value] : m_values) {
        if (name == key) {
            return value;
        }
    }
    return std::monostate {};
}

void Entity::setValue(const QString &key, PropertyValue value)
{
    for (auto &entry : m_values) {
        if (entry.first == key) {
            // Overwriting in place keeps each key unique and at its first position.
            entry.second = std::move(value);
            return;
        }
    }
    m_values.emplace_back(key, std::move(value));
}

} // namespace platform
