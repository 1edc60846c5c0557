#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace quillary {

class ShortcutsDependenciesProtocol;
struct SnippetEntity;

// The work of the two expand actions: choose the snippet that ranks highest (ties to the first
// in library order), expand it without input and record the use at once. Throws
// IntentError::GetSnippetError (snippetNotFound) for an empty library.
class UsedSnippetExpansion
{
public:
    // True when the first snippet ranks strictly higher than the second.
    using Ranking = std::function<bool(const SnippetEntity &, const SnippetEntity &)>;

    static QCoro::Task<QString> expand(ShortcutsDependenciesProtocol &dependencies,
                                       Ranking ranksHigher);
};

} // namespace quillary
