#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillary {

// One text of each group that differs only in letter case (full Unicode lower-casing, the same in
// every locale; canonically equivalent texts count as equal), spelled as the first of the group.
// The order of the result is not part of the contract; this one keeps first appearances in order.
QStringList uniquedCaseInsensitive(const QStringList &texts);

// Whether two collection (or tag) names are one name: equal ignoring letter case, with the same
// rule as uniquedCaseInsensitive.
bool sameNameIgnoringCase(const QString &first, const QString &second);

// The goes-before relation of collection names: the all-collections entry first, the others in the
// current locale's case-insensitive order. Two names that order equally go before neither.
bool collectionsSortPredicate(const QString &first, const QString &second);

// The element at `index`, or nothing when the index is absent or outside 0 ..< size.
template<typename Container>
std::optional<typename Container::value_type> subscriptSafe(const Container &container,
                                                            std::optional<qint64> index)
{
    if (!index || *index < 0 || *index >= static_cast<qint64>(std::size(container))) {
        return std::nullopt;
    }
    return *std::next(std::begin(container), static_cast<std::ptrdiff_t>(*index));
}

} // namespace quillary
