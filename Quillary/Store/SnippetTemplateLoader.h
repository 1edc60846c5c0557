#pragma once

#include "Quillary/Store/SnippetTemplateLoading.h"

namespace quillary {

class CoreDatabase;

// Reads a snippet's template from the store's main context by the snippet's id, on demand. Keeps
// no cache: every call fetches. A fetch that fails, or finds no record or no value, gives nothing.
class SnippetTemplateLoader : public SnippetTemplateLoading
{
public:
    explicit SnippetTemplateLoader(CoreDatabase &coreDatabase);

    // The first matching record's template.
    std::optional<QString> loadTemplate(const QString &snippetId) override;
    // The first matching record's plain-text template, read alone without loading the record.
    std::optional<QString> loadPlainTextTemplate(const QString &snippetId) override;

private:
    CoreDatabase &m_coreDatabase;
};

} // namespace quillary
