#pragma once

#include "Platform/Persistence/AttributeDescription.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

// An entity of the model: a name and its attributes in declaration order. Each store has one table
// per entity, named after it.
class EntityDescription
{
public:
    EntityDescription() = default;
    EntityDescription(QString name, std::vector<AttributeDescription> attributes);

    const QString &name() const { return m_name; }
    const std::vector<AttributeDescription> &attributes() const { return m_attributes; }
    // Index into attributes(), or nothing for a name the entity does not have.
    std::optional<int> indexOf(const QString &attributeName) const;
    // As indexOf, but throws UnknownAttribute.
    int requireIndex(const QString &attributeName) const;
    const AttributeDescription &attribute(int index) const { return m_attributes.at(index); }

private:
    QString m_name;
    std::vector<AttributeDescription> m_attributes;
    QHash<QString, int> m_index;
};

} // namespace platform
