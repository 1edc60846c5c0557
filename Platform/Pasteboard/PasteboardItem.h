#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// One pasteboard item: the same content in several representations, each keyed by a type
// identifier (PasteboardType). A value is either a text or raw bytes; readers that want bytes get a
// text as UTF-8. Representations keep the order they were added in, which is the order they are
// offered in.
class PasteboardItem
{
public:
    using Value = std::variant<QString, QByteArray>;

    // Adds a representation, or replaces the value of one already there in its place.
    void set(const QString &identifier, Value value);

    bool isEmpty() const { return m_representations.empty(); }
    qsizetype count() const { return qsizetype(m_representations.size()); }
    QStringList types() const;
    bool contains(const QString &identifier) const { return value(identifier).has_value(); }
    std::optional<Value> value(const QString &identifier) const;
    std::optional<QByteArray> data(const QString &identifier) const;

    bool operator==(const PasteboardItem &) const = default;

private:
    std::vector<std::pair<QString, Value>> m_representations;
};

} // namespace platform
