/*
 * Puts two captioned code views on one page, JavaScript source above and rich text below, and
 * registers the page as a single scene. The source is written out here, but the rich text is read
 * from the shared snippets repository while the page is built, so the seed library has to be in
 * place by then. Once the page is shown, the prepare step gives the rich view the focus.
 */
#include "Platform/UI/Colors.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/EditorViews/CodeTextView.h"
#include "Quillary/Store/SnippetEntity.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Screenshots/ScreenRegistry.h"
#include "Screenshots/SeedLibrary.h"

#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Takes two lookups in the same repository: the name gives an id, then the id gives the snippet.
// When no snippet is found the result is an empty string, so the page is still built, with nothing
// in that view.
QString seededTemplate(const QString &name)
{
    const auto snippet = quillary::AppDependencies::shared().snippetsRepository().snippet(
        screenshots::seededSnippetId(name));
    return snippet ? snippet->templateText() : QString();
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    // WindowText is the palette role a QLabel draws its text with.
    palette.setColor(QPalette::WindowText,
                     platform::Colors::named(platform::Colors::SecondaryLabel));
    label->setPalette(palette);
    return label;
}

// Code with a token after code on a line and a long token the view wraps over two lines, then
// rich text with bold, an underline and an image.
std::unique_ptr<QWidget> makeCodeTextViews()
{
    auto page = std::make_unique<QWidget>();
    // The page of a form, so the white rich-text view shows its edges.
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window,
                     platform::Colors::named(platform::Colors::GroupedBackground));
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    layout->addWidget(caption(QStringLiteral("JavaScript"), page.get()));
    auto *code = new quillary::CodeTextView(13, page.get());
    code->setObjectName(QStringLiteral("codeView"));
    code->setContentInsets(QMargins(6, 6, 6, 6));
    // The last line holds <, & and >, which are markup in HTML, so the picture shows whether they
    // come out as typed.
    code->setText(
        QStringLiteral("// Greets {@text|Name@} by name\n"
                       "function greet(name) {\n"
                       "  return `Hello, ${name}!`; {@cursor@}\n"
                       "}\n"
                       "const note = {@text|A sentence long enough to wrap onto the next line@};\n"
                       "greet(\"<&>\");"),
        QStringLiteral("javascript"));
    layout->addWidget(code);

    // Comes on top of the layout's own spacing of 8, so the second caption stands 16 pixels below
    // the code view and reads as the start of a new group.
    layout->addSpacing(8);
    layout->addWidget(caption(QStringLiteral("Rich Text (RTF)"), page.get()));
    auto *rich = new quillary::CodeTextView(13, page.get());
    // Both views have the same class, so a search by type alone could return the code view; the
    // name tells them apart.
    rich->setObjectName(QStringLiteral("richView"));
    rich->setContentInsets(QMargins(6, 6, 6, 6));
    // The name has to match the seeded one letter for letter, as the lookup compares whole names
    // and case.
    rich->setText(seededTemplate(QStringLiteral("Order confirmation")), QStringLiteral("richText"));
    layout->addWidget(rich);
    layout->addStretch();
    return page;
}

void registerEditorScenes(screenshots::ScreenRegistry &registry)
{
    registry.add(
        {QStringLiteral("code-text-view"), QSize(520, 560), makeCodeTextViews, [](QWidget &page) {
             // The strip shows while the text has focus; the rich view shows its form.
             if (auto *rich
                 = page.findChild<quillary::CodeTextView *>(QStringLiteral("richView"))) {
                 // Comes before the focus request because a Qt widget holds the keyboard focus
                 // only while its window is the active one.
                 page.activateWindow();
                 rich->becomeFirstResponder();
             }
         }});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerEditorScenes)
