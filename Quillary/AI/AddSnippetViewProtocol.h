#pragma once

#include <QString>

#include <optional>

namespace platform {
class ViewController;
}

namespace quillary {

// What the editor's AI helper reads and writes of the add/edit screen: the language new text is
// in, the template as it stands, the two ways of changing it, and the controller its alerts go
// over.
class AddSnippetViewProtocol
{
public:
    virtual ~AddSnippetViewProtocol() = default;

    virtual QString selectedSyntax() const = 0;
    // None when there is no template or it is blank.
    virtual std::optional<QString> templateText() const = 0;
    virtual void insertTemplateText(const QString &text) = 0;
    virtual void replaceTemplateText(const QString &text) = 0;
    // The screen itself; the helper holds it weakly through it.
    virtual platform::ViewController *viewController() = 0;
};

} // namespace quillary
