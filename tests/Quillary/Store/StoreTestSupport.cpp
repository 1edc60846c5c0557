/*
 * Builds a populated snippet from an id and a name, with everything else the same on each call.
 */
#include "StoreTestSupport.h"

#include "Platform/Text/TextUtils.h"

namespace storetest {

quillary::SnippetEntity makeSnippet(const QString &id, const QString &name)
{
    quillary::SnippetEntity entity;
    entity.id = id;
    entity.name = name;
    entity.lowercasedName = platform::TextUtils::lowercased(name);
    entity.storedTemplate = QStringLiteral("Hello {@clipboard@}");
    entity.storedTemplatePlainText = entity.storedTemplate;
    entity.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    // 100000 ms after creation, so the two dates can be told apart.
    entity.lastUpdateAt = QDateTime::fromMSecsSinceEpoch(1700000100000, Qt::UTC);
    return entity;
}

} // namespace storetest
