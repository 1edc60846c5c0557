#pragma once

#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/Store/SnippetEntity.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace quillary {

// Which fields of a snippet the library search looks in; the order of the scope buttons.
enum class SnippetSearchScope { any, name, type, description, content };

// The titles of the scope buttons, in the order of SnippetSearchScope.
QStringList snippetSearchScopeTitles();
// The scope of a scope button; none for an index outside the buttons.
std::optional<SnippetSearchScope> snippetSearchScope(int index);

// The search over every snippet of the library: a snippet matches when one of the scope's fields
// contains the search text, ignoring case and diacritics (foldedForSearch). "any" looks in the
// name, keyword, format's display name, description and content (the plain-text template).
//
// Each snippet's folded fields are kept from one update to the next while its version and its
// fields stay the same, so a keystroke folds nothing and loads no template from the store; only
// new and changed snippets are folded again. The results of the last few searches are kept until
// the next update: a text typed further is looked for only among the matches of the text it
// extends, and a text erased back is answered from what was found for it before.
class SnippetSearchIndex
{
public:
    using Library = std::shared_ptr<const std::vector<SnippetEntity>>;

    // Follows the library: the index's positions are the library's.
    void update(Library library);
    const Library &library() const { return m_library; }

    // The positions, in library order, of the snippets that match the text (trimmed and
    // lower-cased first); a blank text matches nothing.
    std::vector<int> search(const QString &text, SnippetSearchScope scope) const;
    // The same for a text already made a query with foldedSearchQuery.
    std::vector<int> searchFolded(const QString &foldedQuery, SnippetSearchScope scope) const;

    // How many snippets have been folded since the index was made; the rest were reused.
    qint64 foldCount() const { return m_foldCount; }

private:
    struct Entry
    {
        // What the folded fields were made from: a snippet that differs in any of them is
        // folded again.
        qint64 version = 0;
        QDateTime lastUpdateAt;
        QString name;
        std::optional<QString> keyword;
        std::optional<QString> description;
        HighlighterSyntax syntax = HighlighterSyntax::plaintext;
        std::optional<QString> storedPlainText;

        QString foldedName;
        std::optional<QString> foldedKeyword;
        QString foldedType;
        std::optional<QString> foldedDescription;
        QString foldedContent;
        // Every field of "any", each after a separator no query holds, so that one contains
        // test covers them all without a match spanning two fields.
        QString foldedAll;
    };

    struct Found
    {
        QString query;
        SnippetSearchScope scope;
        std::vector<int> positions;
    };

    static bool isCurrent(const Entry &entry, const SnippetEntity &snippet);
    std::shared_ptr<const Entry> makeEntry(const SnippetEntity &snippet);
    static bool matches(const Entry &entry, const QString &query, SnippetSearchScope scope);

    Library m_library;
    std::vector<std::shared_ptr<const Entry>> m_entries;
    QHash<QString, std::shared_ptr<const Entry>> m_byId;
    qint64 m_foldCount = 0;
    // Most recent last; what a search may narrow down from.
    mutable std::vector<Found> m_found;
};

} // namespace quillary
