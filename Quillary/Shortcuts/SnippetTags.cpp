/*
 * Runs each tag through the repository's cleaning rule, so a list such as "work" and "," comes
 * back as "work" alone.
 */
#include "Quillary/Shortcuts/SnippetTags.h"

#include "Quillary/Store/TagsRepositoryProtocol.h"

namespace quillary {

QStringList sanitizedTags(const QStringList &tags)
{
    QStringList kept;
    for (const auto &tag : tags) {
        const auto cleaned = TagsRepositoryProtocol::cleanedName(tag);
        if (!cleaned.isEmpty()) {
            kept.append(cleaned);
        }
    }
    return kept;
}

} // namespace quillary
