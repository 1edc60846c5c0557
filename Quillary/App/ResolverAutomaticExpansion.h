#pragma once

#include "Quillary/Shortcuts/AutomaticExpansionProtocol.h"

namespace quillary {

class PlaceholdersResolverProtocol;

// The automation actions' expansion steps, done by the placeholder resolver with rich text off.
class ResolverAutomaticExpansion final : public AutomaticExpansionProtocol
{
public:
    explicit ResolverAutomaticExpansion(PlaceholdersResolverProtocol &resolver);

    QString resolveSnippetReferences(const QString &text) override;
    bool canResolveAutomaticPlaceholders() override;
    void resolveAutomaticPlaceholders(const QString &text,
                                      std::function<void(const QString &)> completion) override;

private:
    PlaceholdersResolverProtocol &m_resolver;
};

} // namespace quillary
