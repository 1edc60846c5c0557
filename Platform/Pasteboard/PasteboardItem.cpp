/*
 * Keeps an item's representations in a flat vector that is searched by identifier. set() keeps
 * identifiers unique, so the first match value() finds is the only one, and data() builds on
 * value() to turn either kind of value into bytes.
 */
#include "Platform/Pasteboard/PasteboardItem.h"

#include <algorithm>

namespace platform {

void PasteboardItem::set(const QString &identifier, Value value)
{
    const auto found = std::find_if(m_representations.begin(), m_representations.end(),
                                    [&](const auto &entry) { return entry.first == identifier; });
    if (found != m_representations.end()) {
        // Assigning in place keeps the position: replacing the first of three entries leaves it
        // first in types().
        found->second = std::move(value);
    } else {
        m_representations.emplace_back(identifier, std::move(value));
    }
}

QStringList PasteboardItem::types() const
{
    QStringList result;
    result.reserve(count());
    for (const auto &entry : m_representations) {
        result.append(entry.first);
    }
    return result;
}

std::optional<PasteboardItem::Value> PasteboardItem::value(const QString &identifier) const
{
    for (const auto &entry : m_representations) {
        if (entry.first == identifier) {
            return entry.second;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> PasteboardItem::data(const QString &identifier) const
{
    const auto found = value(identifier);
    if (!found) {
        return std::nullopt;
    }
    // Value has two alternatives, so whatever is not a QString here is the QByteArray read below.
    if (const auto *text = std::get_if<QString>(&*found)) {
        return text->toUtf8();
    }
    return std::get<QByteArray>(*found);
}

} // namespace platform
