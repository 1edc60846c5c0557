#pragma once

#include "Platform/Intents/EntityQuery.h"

#include <vector>

namespace quillary {

class ShortcutsDependenciesProtocol;
struct SnippetEntity;

// The default query of the snippet entity. It reads the whole library, never the collection and
// tags the screens select.
class ShortcutSnippetQuery : public platform::EntityQuery
{
public:
    explicit ShortcutSnippetQuery(ShortcutsDependenciesProtocol &dependencies);

    // In library order, each known id once; unknown ids are skipped.
    QCoro::Task<std::vector<platform::Entity>> entitiesFor(QStringList identifiers) override;
    QCoro::Task<platform::EntityCollection> suggestedEntities() override;
    bool supportsStringQuery() const override { return true; }
    // The snippets whose name contains the text (see SnippetNameSearch).
    QCoro::Task<platform::EntityCollection> entitiesMatching(QString text) override;

    // One section per collection, "All" (also for snippets without one) first, the others in
    // code-point order; the input order stays within a section.
    static platform::EntityCollection sections(const std::vector<SnippetEntity> &snippets);

private:
    ShortcutsDependenciesProtocol &m_dependencies;
};

} // namespace quillary
