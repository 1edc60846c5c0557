#include "Quillary/App/AppShortcutsDependencies.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/LocalShareState.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"

namespace quillary {

SnippetsRepositoryProtocol &AppShortcutsDependencies::snippetsRepository()
{
    return AppDependencies::shared().snippetsRepository();
}

TagsRepositoryProtocol &AppShortcutsDependencies::tagsRepository()
{
    return AppDependencies::shared().tagsRepository();
}

AutomaticExpansionProtocol &AppShortcutsDependencies::automaticExpansion()
{
    if (!m_expansion) {
        m_expansion = std::make_unique<ResolverAutomaticExpansion>(
            AppDependencies::shared().placeholdersResolver());
    }
    return *m_expansion;
}

bool AppShortcutsDependencies::canUpdate(const SnippetEntity &snippet)
{
    return AppDependencies::shared().cloudKitShareService().canUpdate(snippet);
}

bool AppShortcutsDependencies::canDelete(const SnippetEntity &snippet)
{
    // Until the cloud sharing service exists, what may be changed may also be deleted.
    return AppDependencies::shared().cloudKitShareService().canUpdate(snippet);
}

std::optional<SnippetEntity>
AppShortcutsDependencies::updateSnippetAfterUse(const SnippetEntity &snippet)
{
    return AppDependencies::shared().filledSnippetProvider().updateSnippetAfterUse(snippet);
}

} // namespace quillary
