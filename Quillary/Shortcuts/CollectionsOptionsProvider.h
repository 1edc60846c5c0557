#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

namespace quillary {

class SnippetsRepositoryProtocol;

// The pick list of a collection parameter: the library's collection names, one per spelling
// ignoring case, in the locale's order. In update mode the entry for every collection comes
// first.
struct CollectionsOptionsProvider
{
    SnippetsRepositoryProtocol *snippetsRepository = nullptr;
    bool updateMode = false;

    static QStringList collectionNames(const SnippetsRepositoryProtocol &repository,
                                       bool updateMode);
    QStringList values() const;
    QCoro::Task<QStringList> results() const;
};

} // namespace quillary
