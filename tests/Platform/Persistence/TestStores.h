#pragma once

#include "Platform/Persistence/ManagedObjectModel.h"
#include "Platform/Persistence/PersistentContainer.h"
#include "Platform/Persistence/StoreDescription.h"

#include <QString>

#include <memory>
#include <vector>

namespace testsupport {

// The model and the three stores the tests (and the writer helper process) open: "cloud" and
// "shared" ask for remote-change notifications, "local" does not.
class TestStores
{
public:
    static platform::ManagedObjectModel model(int version = 1);
    static std::vector<platform::StoreDescription> descriptions(const QString &folder);
    static std::unique_ptr<platform::PersistentContainer> open(const QString &folder,
                                                               int version = 1);
};

} // namespace testsupport
