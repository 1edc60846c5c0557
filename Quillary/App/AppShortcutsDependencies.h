#pragma once

#include "Quillary/App/ResolverAutomaticExpansion.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetUsageRecordingProtocol.h"

#include <memory>

namespace quillary {

class AppDependencies;

// The automation actions' services, taken from the app's container when first asked for, so the
// first action that runs creates the container.
class AppShortcutsDependencies final : public ShortcutsDependenciesProtocol,
                                       private SnippetUsageRecordingProtocol
{
public:
    SnippetsRepositoryProtocol &snippetsRepository() override;
    TagsRepositoryProtocol &tagsRepository() override;
    AutomaticExpansionProtocol &automaticExpansion() override;
    SnippetUsageRecordingProtocol &filledSnippetProvider() override { return *this; }
    bool canUpdate(const SnippetEntity &snippet) override;
    bool canDelete(const SnippetEntity &snippet) override;
    // Through the running app's socket, or a new `quillary LINK`; one warning on standard error
    // when the app declined the link or could not be started.
    void openInApp(const QString &link) override;

private:
    std::optional<SnippetEntity> updateSnippetAfterUse(const SnippetEntity &snippet) override;

    std::unique_ptr<ResolverAutomaticExpansion> m_expansion;
};

} // namespace quillary
