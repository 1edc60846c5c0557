#pragma once

#include <QString>

#include <optional>

namespace quillary {

// Which collection an operation covers: one collection by name, or every collection. "Every
// collection" is its own value and never a name: a real collection that happens to be called like
// the all-collections entry of a menu is just a collection.
class CollectionScope
{
public:
    static CollectionScope all() { return CollectionScope(std::nullopt); }
    static CollectionScope named(QString name) { return CollectionScope(std::move(name)); }

    bool isAll() const { return !m_name.has_value(); }
    // The collection's name; empty for every collection.
    QString name() const { return m_name.value_or(QString()); }

    bool operator==(const CollectionScope &) const = default;

private:
    explicit CollectionScope(std::optional<QString> name)
        : m_name(std::move(name))
    { }

    std::optional<QString> m_name;
};

} // namespace quillary
