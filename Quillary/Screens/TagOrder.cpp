#include "Quillary/Screens/TagOrder.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quillary {

QStringList sortedTags(const QSet<QString> &tags)
{
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(static_cast<size_t>(tags.size()));
    for (const QString &tag : tags) {
        keyed.emplace_back(tag.toLower(), tag);
    }
    // Names equal once lower-cased (which the repository does not keep) still come out in one
    // order, whatever the set's.
    std::sort(keyed.begin(), keyed.end());
    QStringList sorted;
    sorted.reserve(static_cast<qsizetype>(keyed.size()));
    for (auto &[key, tag] : keyed) {
        sorted.append(std::move(tag));
    }
    return sorted;
}

} // namespace quillary
