#include "Quillary/Shortcuts/SnippetNameSearch.h"

#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/Text/TextUtils.h"

namespace quillary {

namespace {

constexpr platform::TextUtils::FoldOptions looseMatch
    = platform::TextUtils::CaseInsensitive | platform::TextUtils::DiacriticInsensitive;

} // namespace

SnippetNameSearch::SnippetNameSearch(const std::optional<QString> &text)
{
    const auto trimmed = text ? trimmedNonEmpty(*text) : std::nullopt;
    if (trimmed) {
        m_folded
            = platform::TextUtils::folded(platform::TextUtils::lowercased(*trimmed), looseMatch);
    }
}

bool SnippetNameSearch::matches(const QString &name) const
{
    if (m_folded.isEmpty()) {
        return false;
    }
    return platform::TextUtils::folded(name, looseMatch).contains(m_folded);
}

} // namespace quillary
