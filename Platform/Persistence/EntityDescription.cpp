/*
 * Builds a hash from attribute name to position once, so that lookups need no scan of the list.
 * Both lookups return positions into attributes(); they differ only in how they report an unknown
 * name.
 */
#include "Platform/Persistence/EntityDescription.h"

#include "Platform/Persistence/PersistenceError.h"

namespace platform {

EntityDescription::EntityDescription(QString name, std::vector<AttributeDescription> attributes)
    : m_name(std::move(name))
    , m_attributes(std::move(attributes))
{
    // A repeated name would map to its last position, because insert() replaces the earlier entry.
    for (int i = 0; i < int(m_attributes.size()); ++i) {
        m_index.insert(m_attributes[i].name, i);
    }
}

std::optional<int> EntityDescription::indexOf(const QString &attributeName) const
{
    const auto found = m_index.constFind(attributeName);
    if (found == m_index.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

int EntityDescription::requireIndex(const QString &attributeName) const
{
    if (const auto index = indexOf(attributeName)) {
        return *index;
    }
    throw PersistenceError(
        PersistenceError::Code::UnknownAttribute,
        QStringLiteral("entity %1 has no attribute \"%2\"").arg(m_name, attributeName));
}

} // namespace platform
