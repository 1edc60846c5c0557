/*
 * Offers the action that expands the snippet with the newest use date. The definition binds run to
 * the dependencies, and run awaits perform, which logs the action before handing an ordering to
 * UsedSnippetExpansion::expand. Only the ordering is decided here; the expansion itself is left to
 * that helper.
 */
#include "Quillary/Shortcuts/ExpandLastUsedSnippetIntent.h"

#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/UsedSnippetExpansion.h"
#include "Quillary/Store/SnippetEntity.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("ExpandLastUsedSnippetIntent");

UsedSnippetExpansion::Ranking ranking()
{
    // A snippet never used counts as used at the distant past.
    const auto lastUse = [](const SnippetEntity &s) { return s.lastUsedAt.value_or(QDateTime()); };
    // True when a ranks ahead of b. A dated snippet beats an undated one, and of two dated ones
    // the later wins: 10:05 against 10:00 gives true, the reverse false. Equal dates, or two
    // undated snippets, give false both ways, which keeps this a strict ordering.
    return [lastUse](const SnippetEntity &a, const SnippetEntity &b) {
        const auto first = lastUse(a);
        const auto second = lastUse(b);
        return first.isValid() && (!second.isValid() || first > second);
    };
}

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters)
{
    const ExpandLastUsedSnippetIntent intent;
    const auto text = co_await intent.perform(dependencies);
    co_return platform::IntentResult(text, text);
}

} // namespace

platform::IntentDefinition
ExpandLastUsedSnippetIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Expand Last Used Snippet");
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("Expand last used snippet"));
    made.resultType = QStringLiteral("String");
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<QString>
ExpandLastUsedSnippetIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    co_return co_await UsedSnippetExpansion::expand(dependencies, ranking());
}

} // namespace quillary
