#pragma once

#include "Platform/Intents/DisplayRepresentation.h"
#include "Platform/Intents/PropertyValue.h"

#include <QString>

#include <utility>
#include <vector>

namespace platform {

// A snapshot of one app object as intents pass it around: its type, identifier, display
// representation and property values by key. Changing a snapshot changes nothing in the app.
class Entity
{
public:
    Entity() = default;
    Entity(QString typeName, QString id, DisplayRepresentation display);

    QString typeName() const { return m_typeName; }
    QString id() const { return m_id; }
    const DisplayRepresentation &displayRepresentation() const { return m_display; }
    void setDisplayRepresentation(DisplayRepresentation display) { m_display = std::move(display); }

    // Absent keys read as std::monostate.
    PropertyValue value(const QString &key) const;
    void setValue(const QString &key, PropertyValue value);
    const std::vector<std::pair<QString, PropertyValue>> &values() const { return m_values; }

    bool operator==(const Entity &) const = default;

private:
    QString m_typeName;
    QString m_id;
    DisplayRepresentation m_display;
    std::vector<std::pair<QString, PropertyValue>> m_values;
};

} // namespace platform
