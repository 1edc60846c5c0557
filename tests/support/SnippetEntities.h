#pragma once

#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DbSnippet.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Persistence/ManagedObjectContext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// A complete snippet whose text is "Text of " and its name, with fixed dates, for tests that
// need some snippets in a library.
inline quillary::SnippetEntity makeSnippet(const QString &id, const QString &name,
                                           std::optional<QStringList> tags = std::nullopt,
                                           std::optional<QString> collection = std::nullopt)
{
    quillary::SnippetEntity snippet;
    snippet.id = id;
    snippet.name = name;
    snippet.lowercasedName = name.toLower();
    snippet.storedTemplate = QStringLiteral("Text of ") + name;
    snippet.storedTemplatePlainText = snippet.storedTemplate;
    snippet.tags = std::move(tags);
    snippet.collection = std::move(collection);
    snippet.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    snippet.lastUpdateAt = snippet.createdAt;
    return snippet;
}

// The first record of the snippet with that id, read afresh from the library; none when there is
// none.
inline std::optional<quillary::DbSnippet> storedSnippet(quillary::CoreDatabase &database,
                                                        const QString &id)
{
    platform::FetchRequest request = quillary::DbSnippet::fetchRequest();
    request.predicate = platform::Predicate::equal(quillary::DbSnippet::Keys::id(), id);
    const auto found = database.viewContext().fetch(request);
    if (found.empty()) {
        return std::nullopt;
    }
    return quillary::DbSnippet(found.front());
}

} // namespace testsupport
