/*
 * Turns a snippet's text into its expanded form for actions that show no form. shortcutSnippet
 * records the use and then passes the text to resolvePlaceholders, which bridges the resolver's
 * callback to a coroutine.
 */
#include "Quillary/Shortcuts/ShortcutExpansion.h"

#include "Quillary/Shortcuts/AutomaticExpansionProtocol.h"
#include "Quillary/Shortcuts/ExpansionCompletion.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetUsageRecordingProtocol.h"
#include "Quillary/Store/SnippetEntity.h"

namespace quillary {

QCoro::Task<QString> resolvePlaceholders(ShortcutsDependenciesProtocol &dependencies, QString text)
{
    auto &expansion = dependencies.automaticExpansion();
    // References go first, so automatic tokens inside the inserted snippets are resolved by the
    // later step as well.
    const auto referencesExpanded = expansion.resolveSnippetReferences(text);
    if (!expansion.canResolveAutomaticPlaceholders()) {
        co_return referencesExpanded;
    }
    // Ownership is shared with the callback, so the completion stays alive for as long as the
    // resolver keeps that callback.
    auto completion = std::make_shared<ExpansionCompletion>();
    expansion.resolveAutomaticPlaceholders(
        referencesExpanded,
        [completion](const QString &resolved) { completion->deliver(resolved); });
    co_return co_await ExpansionCompletion::wait(completion);
}

QCoro::Task<ShortcutSnippet> shortcutSnippet(ShortcutsDependenciesProtocol &dependencies,
                                             SnippetEntity snippet, bool resolve)
{
    ShortcutSnippet entity(snippet);
    // Without resolve, no use is recorded and expandedTemplate stays unset.
    if (!resolve) {
        co_return entity;
    }
    // Recorded first, so the expansion takes the numbers this use moved on from (see
    // UsedSnippetExpansion).
    const auto used = dependencies.filledSnippetProvider().updateSnippetAfterUse(snippet);
    // If the update yields no snippet, the text of the one passed in is expanded instead.
    entity.expandedTemplate
        = co_await resolvePlaceholders(dependencies, used.value_or(snippet).plainContent());
    co_return entity;
}

} // namespace quillary
