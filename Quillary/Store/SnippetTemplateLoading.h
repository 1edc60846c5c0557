#pragma once

#include <QString>

#include <optional>

namespace quillary {

// Fetches the template of a snippet whose record did not carry it. Called on the main thread;
// never throws: a template that cannot be loaded is simply absent.
class SnippetTemplateLoading
{
public:
    virtual ~SnippetTemplateLoading() = default;

    virtual std::optional<QString> loadTemplate(const QString &snippetId) = 0;
    virtual std::optional<QString> loadPlainTextTemplate(const QString &snippetId) = 0;
};

} // namespace quillary
