#include "Quillary/Shortcuts/UsedSnippetExpansion.h"

#include "Quillary/Shortcuts/GetSnippetError.h"
#include "Quillary/Shortcuts/ShortcutExpansion.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetUsageRecordingProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

namespace quillary {

namespace {

SnippetEntity chosen(const std::vector<SnippetEntity> &library,
                     const UsedSnippetExpansion::Ranking &ranksHigher)
{
    if (library.empty()) {
        throw IntentError::GetSnippetError::snippetNotFound();
    }
    const SnippetEntity *best = &library.front();
    for (const auto &snippet : library) {
        if (ranksHigher(snippet, *best)) {
            best = &snippet;
        }
    }
    return *best;
}

} // namespace

QCoro::Task<QString> UsedSnippetExpansion::expand(ShortcutsDependenciesProtocol &dependencies,
                                                  Ranking ranksHigher)
{
    const auto snippet = chosen(dependencies.snippetsRepository().allSnippets(), ranksHigher);
    auto text = co_await resolvePlaceholders(dependencies, snippet.plainContent());
    dependencies.filledSnippetProvider().updateSnippetAfterUse(snippet);
    co_return text;
}

} // namespace quillary
