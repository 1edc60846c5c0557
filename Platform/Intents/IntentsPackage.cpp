/*
 * Looks up intents and entity types with one shared linear search, given lambdas that read the
 * name and the title. Results point into the package's own vectors, so they dangle once those
 * reallocate or the package is destroyed.
 */
#include "Platform/Intents/IntentsPackage.h"

namespace platform {

namespace {

template<typename T, typename Name, typename Title>
const T *findByNameOrTitle(const std::vector<T> &items, const QString &text, Name name, Title title)
{
    for (const auto &item : items) {
        if (name(item) == text) {
            return &item;
        }
    }
    // A separate pass, so that an exact type name later in the list still beats a title match on
    // an earlier item.
    for (const auto &item : items) {
        if (title(item).compare(text, Qt::CaseInsensitive) == 0) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace

const IntentDefinition *IntentsPackage::intent(const QString &typeNameOrTitle) const
{
    return findByNameOrTitle(
        intents, typeNameOrTitle, [](const IntentDefinition &i) { return i.typeName; },
        [](const IntentDefinition &i) { return i.title; });
}

const EntityType *IntentsPackage::entityType(const QString &typeNameOrDisplayName) const
{
    return findByNameOrTitle(
        entityTypes, typeNameOrDisplayName, [](const EntityType &t) { return t.typeName; },
        [](const EntityType &t) { return t.displayName; });
}

} // namespace platform
