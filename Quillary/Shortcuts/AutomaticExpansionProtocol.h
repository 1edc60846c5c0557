#pragma once

#include <QString>

#include <functional>

namespace quillary {

// The steps of the placeholder resolver that automation runs, since it can show no form: expand
// snippet references, then resolve the tokens that need no input. The resolver implements it.
class AutomaticExpansionProtocol
{
public:
    virtual ~AutomaticExpansionProtocol() = default;

    // The text with its snippet references expanded (plain text); never fails.
    virtual QString resolveSnippetReferences(const QString &text) = 0;
    // False when the pattern of the kinds that need no input cannot be built.
    virtual bool canResolveAutomaticPlaceholders() = 0;
    // Resolves every token that needs no input and leaves the others as written. The work runs
    // off the main thread; the completion receives the text on the main thread, exactly once.
    virtual void resolveAutomaticPlaceholders(const QString &text,
                                              std::function<void(const QString &)> completion)
        = 0;
};

} // namespace quillary
