/*
 * Serves the automation actions from the app's container, looked up on each call, so nothing but
 * the expansion wrapper is kept here. Links take another way: openInApp() hands them to the app
 * process and turns the outcome into silence or one warning.
 */
#include "Quillary/App/AppShortcutsDependencies.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/AppLinks.h"
#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"

#include <cstdio>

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
    // The wrapper is made on the first call and reused, so the returned reference stays valid as
    // long as this object.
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

void AppShortcutsDependencies::openInApp(const QString &link)
{
    const auto warn = [](const QString &text) {
        // The link goes in as an argument of %s, so a percent escape such as %20 in it is printed
        // as it stands.
        std::fprintf(stderr, "quillary: warning: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    };
    // The cases name all five outcomes without a default, which lets a compiler's switch warning
    // point here when one is added.
    switch (handLinkToApp(link)) {
    case LinkHandOver::taken:
    case LinkHandOver::started:
        break;
    case LinkHandOver::notTaken:
        warn(QStringLiteral("the running Quillary did not open “%1”.").arg(link));
        break;
    case LinkHandOver::refused:
        warn(QStringLiteral("the running Quillary refused “%1”.").arg(link));
        break;
    case LinkHandOver::notStarted:
        warn(QStringLiteral("Quillary could not be started to open “%1”.").arg(link));
        break;
    }
}

std::optional<SnippetEntity>
AppShortcutsDependencies::updateSnippetAfterUse(const SnippetEntity &snippet)
{
    // Reached through filledSnippetProvider(), which returns this same object.
    return AppDependencies::shared().filledSnippetProvider().updateSnippetAfterUse(snippet);
}

} // namespace quillary
