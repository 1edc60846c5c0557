#pragma once

#include <QString>

#include <optional>

namespace quillary {

// The one name search of the automation actions: the search text is trimmed and lower-cased; a
// name matches when it contains it, ignoring case and diacritics the same way in every locale.
// An empty search text matches nothing.
class SnippetNameSearch
{
public:
    explicit SnippetNameSearch(const std::optional<QString> &text);

    bool matches(const QString &name) const;

private:
    QString m_folded;
};

} // namespace quillary
