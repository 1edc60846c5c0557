#pragma once

class QString;

namespace quillary {

class AutomaticExpansionProtocol;
class SnippetUsageRecordingProtocol;
class SnippetsRepositoryProtocol;
class TagsRepositoryProtocol;
struct SnippetEntity;

// The services the automation actions use. The app's container provides them, creating each on
// first use; tests hand in their own. Main thread only.
class ShortcutsDependenciesProtocol
{
public:
    virtual ~ShortcutsDependenciesProtocol() = default;

    virtual SnippetsRepositoryProtocol &snippetsRepository() = 0;
    virtual TagsRepositoryProtocol &tagsRepository() = 0;
    virtual AutomaticExpansionProtocol &automaticExpansion() = 0;
    virtual SnippetUsageRecordingProtocol &filledSnippetProvider() = 0;
    // Whether the current user may change or delete the snippet's record. A record that cannot
    // be found is not permitted.
    virtual bool canUpdate(const SnippetEntity &snippet) = 0;
    virtual bool canDelete(const SnippetEntity &snippet) = 0;
    // Hands an app link to the running app, starting the app on it when none runs. The actions
    // that open the app succeed either way; a link nobody took is told on standard error.
    virtual void openInApp(const QString &link) = 0;
};

} // namespace quillary
