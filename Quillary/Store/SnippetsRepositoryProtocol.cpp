/*
 * Default list sharing by copy, and the comma stripping that editors' changes go through.
 */
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString separator = QStringLiteral(",");

} // namespace

std::shared_ptr<const std::vector<SnippetEntity>>
SnippetsRepositoryProtocol::sharedAllSnippets() const
{
    return std::make_shared<const std::vector<SnippetEntity>>(allSnippets());
}

SnippetEntity SnippetsRepositoryProtocol::withoutSeparators(SnippetEntity entity)
{
    if (entity.tags) {
        // "a,b" becomes "ab"; a tag of commas alone stays as an empty string.
        for (QString &tag : *entity.tags) {
            tag.remove(separator);
        }
    }
    return entity;
}

SnippetsRepositoryProtocol::Change SnippetsRepositoryProtocol::applying(SnippetEntity entity)
{
    // The closure owns the cleaned entity, so it can run later and on several records.
    return [entity = withoutSeparators(std::move(entity))](DbSnippet &record) {
        entity.apply(record);
    };
}

} // namespace quillary
