/*
 * Answers a text search with the suggestions unless a query overrides it.
 */
#include "Platform/Intents/EntityQuery.h"

namespace platform {

QCoro::Task<EntityCollection> EntityQuery::entitiesMatching(QString text)
{
    Q_UNUSED(text);
    co_return co_await suggestedEntities();
}

} // namespace platform
