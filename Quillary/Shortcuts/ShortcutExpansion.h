#pragma once

#include "Quillary/Shortcuts/ShortcutSnippet.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quillary {

class ShortcutsDependenciesProtocol;
struct SnippetEntity;

// Expansion without a form: snippet references are expanded, then only the tokens that need no
// input are resolved; tokens that need input stay as written. Never fails: problems become the
// resolver's marker texts. Main thread; it suspends, not blocks, while the resolver works.
QCoro::Task<QString> resolvePlaceholders(ShortcutsDependenciesProtocol &dependencies, QString text);

// The entity of a snippet; with `resolve`, the snippet is expanded, its use recorded at once, and
// the text put into `expandedTemplate`. The counters and dates stay those from before the use.
QCoro::Task<ShortcutSnippet> shortcutSnippet(ShortcutsDependenciesProtocol &dependencies,
                                             SnippetEntity snippet, bool resolve);

} // namespace quillary
