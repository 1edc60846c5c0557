/*
 * Builds the tag pick list from the repository's current tags on each call; tagsRepository is a
 * plain pointer and must be set before values() or results() is used.
 */
#include "Quillary/Shortcuts/TagsOptionsProvider.h"

#include "Quillary/Store/TagsRepositoryProtocol.h"

#include "Platform/Text/TextUtils.h"

#include <algorithm>

namespace quillary {

const QString &TagsOptionsProvider::removeTagsOption()
{
    static const QString option = QStringLiteral("(Remove Tags)");
    return option;
}

QStringList TagsOptionsProvider::sortedTags(const QSet<QString> &tags)
{
    QStringList sorted(tags.begin(), tags.end());
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        // Whole code points are compared, not UTF-16 units: U+1F600 sorts after U+FF21, although
        // its first unit, D83D, is smaller than FF21.
        return platform::TextUtils::nfc(a).toUcs4() < platform::TextUtils::nfc(b).toUcs4();
    });
    return sorted;
}

QStringList TagsOptionsProvider::values() const
{
    auto tags = sortedTags(tagsRepository->allTags());
    // Added after sorting, so its place does not depend on how its text compares with the tags.
    if (updateMode) {
        tags.prepend(removeTagsOption());
    }
    return tags;
}

QCoro::Task<QStringList> TagsOptionsProvider::results() const
{
    co_return values();
}

} // namespace quillary
