#include "Quillary/Shortcuts/CollectionsOptionsProvider.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

namespace quillary {

QStringList
CollectionsOptionsProvider::collectionNames(const SnippetsRepositoryProtocol &repository,
                                            bool updateMode)
{
    const auto &all = LocalizedStrings::collections::all();
    auto names = repository.collections();
    names.removeAll(all);
    if (updateMode) {
        names.prepend(all);
    }
    return names;
}

QStringList CollectionsOptionsProvider::values() const
{
    return collectionNames(*snippetsRepository, updateMode);
}

QCoro::Task<QStringList> CollectionsOptionsProvider::results() const
{
    co_return values();
}

} // namespace quillary
