#pragma once

#include "Quillary/Store/SnippetEntity.h"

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

} // namespace testsupport
