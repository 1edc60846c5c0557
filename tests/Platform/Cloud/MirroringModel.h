/*
 * Supplies the fixed setup of a mirroring test device: the entity model, the three store files
 * inside one folder and the mirroring options. Store names tie the parts together: the options
 * give "cloud" and "shared" a database scope under the names that the store list uses, while
 * "local" gets none. File paths depend on the folder alone, so a device opened again on the same
 * folder finds its earlier files.
 */
#pragma once

#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Persistence/ManagedObjectModel.h"
#include "Platform/Persistence/StoreDescription.h"

#include <QDir>

#include <vector>

namespace mirroringtest {

using namespace platform;

// A small model of notes: one entity with a field of every kind the mirroring codes.
inline ManagedObjectModel model()
{
    return ManagedObjectModel(
        QStringLiteral("MirrorModel"), 1,
        {EntityDescription(QStringLiteral("Note"),
                           {{QStringLiteral("id"), AttributeType::Text},
                            {QStringLiteral("text"), AttributeType::Text},
                            {QStringLiteral("counter"), AttributeType::Integer64},
                            {QStringLiteral("flag"), AttributeType::Boolean},
                            {QStringLiteral("when"), AttributeType::Date},
                            {QStringLiteral("hash"), AttributeType::Uuid},
                            {QStringLiteral("blob"), AttributeType::Binary}})});
}

inline std::vector<StoreDescription> stores(const QString &folder)
{
    const QDir dir(folder);
    return {
        {QStringLiteral("cloud"), dir.filePath(QStringLiteral("cloud-database.sqlite")), true},
        {QStringLiteral("shared"), dir.filePath(QStringLiteral("shared-database.sqlite")), true},
        {QStringLiteral("local"), dir.filePath(QStringLiteral("local-database.sqlite")), false}};
}

inline CloudMirroringContainer::Options options(const QString &folder)
{
    CloudMirroringContainer::Options options;
    // These names must match those in stores(); a store that is renamed there has to be renamed
    // here too.
    options.stores = {{QStringLiteral("cloud"), DatabaseScope::privateScope},
                      {QStringLiteral("shared"), DatabaseScope::sharedScope}};
    // The locks live beside the store files, so devices in different folders do not share them.
    options.lockFolder = folder;
    options.exportDelay = std::chrono::milliseconds(20);
    return options;
}

} // namespace mirroringtest
