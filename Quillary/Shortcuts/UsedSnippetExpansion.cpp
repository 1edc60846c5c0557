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
    // The use is recorded first: the numbers it takes are those of the template as the record
    // was when the use moved them on, never ones another process is using at the same time.
    const auto used = dependencies.filledSnippetProvider().updateSnippetAfterUse(snippet);
    co_return co_await resolvePlaceholders(dependencies, used.value_or(snippet).plainContent());
}

} // namespace quillary
