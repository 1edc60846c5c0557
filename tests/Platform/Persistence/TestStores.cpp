/*
 * Builds the model, the three store descriptions and the opened containers that the persistence
 * tests share. open() joins the two builders and loads the stores before it returns, so the
 * contexts can be used at once; an exception from loading goes on to the caller. Nothing is kept
 * between calls: opening a folder twice gives two separate containers on the same files.
 */
#include "tests/Platform/Persistence/TestStores.h"

#include <QDir>

namespace testsupport {

using platform::AttributeType;

platform::ManagedObjectModel TestStores::model(int version)
{
    std::vector<platform::AttributeDescription> note {
        {QStringLiteral("id"), AttributeType::Text},
        {QStringLiteral("name"), AttributeType::Text},
        {QStringLiteral("counter"), AttributeType::Integer64},
        {QStringLiteral("small"), AttributeType::Integer32},
        {QStringLiteral("score"), AttributeType::Double},
        {QStringLiteral("flag"), AttributeType::Boolean},
        {QStringLiteral("when"), AttributeType::Date},
        {QStringLiteral("hash"), AttributeType::Uuid},
        {QStringLiteral("blob"), AttributeType::Binary},
    };
    // From version 2 on, Note has this one attribute more; the rest of the model stays the same.
    if (version >= 2) {
        note.push_back({QStringLiteral("summary"), AttributeType::Text});
    }
    return platform::ManagedObjectModel(
        QStringLiteral("TestModel"), version,
        {platform::EntityDescription(QStringLiteral("Note"), note),
         platform::EntityDescription(QStringLiteral("Setting"),
                                     {{QStringLiteral("key"), AttributeType::Text},
                                      {QStringLiteral("value"), AttributeType::Text}})});
}

std::vector<platform::StoreDescription> TestStores::descriptions(const QString &folder)
{
    const QDir dir(folder);
    // Tests pick stores by position (0 cloud, 1 shared, 2 local), so the order must stay.
    return {
        {QStringLiteral("cloud"), dir.filePath(QStringLiteral("cloud-database.sqlite")), true},
        {QStringLiteral("shared"), dir.filePath(QStringLiteral("shared-database.sqlite")), true},
        {QStringLiteral("local"), dir.filePath(QStringLiteral("local-database.sqlite")), false},
    };
}

std::unique_ptr<platform::PersistentContainer> TestStores::open(const QString &folder, int version)
{
    auto container
        = std::make_unique<platform::PersistentContainer>(model(version), descriptions(folder));
    container->loadStores();
    return container;
}

} // namespace testsupport
