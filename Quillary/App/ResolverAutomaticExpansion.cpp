/*
 * Forwards each expansion step to the resolver with its flag argument false, and asks for the
 * automatic placeholders' regex anew each time instead of keeping it.
 */
#include "Quillary/App/ResolverAutomaticExpansion.h"

#include "Quillary/Placeholders/PlaceholdersResolverProtocol.h"

namespace quillary {

ResolverAutomaticExpansion::ResolverAutomaticExpansion(PlaceholdersResolverProtocol &resolver)
    : m_resolver(resolver)
{ }

QString ResolverAutomaticExpansion::resolveSnippetReferences(const QString &text)
{
    return m_resolver.resolveSnippetReferences(text, false);
}

bool ResolverAutomaticExpansion::canResolveAutomaticPlaceholders()
{
    return m_resolver.automaticPlaceholdersRegex().has_value();
}

void ResolverAutomaticExpansion::resolveAutomaticPlaceholders(
    const QString &text, std::function<void(const QString &)> completion)
{
    const auto regex = m_resolver.automaticPlaceholdersRegex();
    if (!regex) {
        // With no regex the text goes back unchanged and at once, so the caller's completion runs
        // on this path too, before the function returns.
        completion(text);
        return;
    }
    m_resolver.resolveAutomaticPlaceholders(text, false, *regex, std::move(completion));
}

} // namespace quillary
