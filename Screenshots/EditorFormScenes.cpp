/*
 * Builds one editor form page out of table cells with fixed sample values and registers it as two
 * scenes. Both call makeEditorForm, so they differ only in what happens after the page is shown:
 * the first is pictured as built, the second has its template editor expanded. That second step
 * finds the editor cell through the object name given to it while the page is built. Registration
 * only stores the functions; no widget exists until a scene's make is called.
 */
#include "Quillary/App/AppDependencies.h"
#include "Quillary/EditorViews/ExpandableCodeTextView.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Screens/ButtonTableViewCell.h"
#include "Quillary/Screens/SeparatorTableViewCell.h"
#include "Quillary/Screens/TextFieldTableViewCell.h"
#include "Quillary/Screens/TextViewTableViewCell.h"
#include "Screenshots/ScreenRegistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// `${name}` and `${when}` are JavaScript's own interpolation and carry no @, unlike the {@...@}
// tokens around them, so the sample puts both kinds of braces side by side.
const QString templateText
    = QStringLiteral("// Sends {@text|Recipient@} a greeting\n"
                     "function greet(name) {\n"
                     "  const when = \"{@date|Date@}\";\n"
                     "  return `Hello, ${name}! See you on ${when}.`;{@cursor@}\n"
                     "}\n"
                     "greet(\"{@clipboard@}\");");

// The parent owns the new row, so the caller gets a plain pointer for further set-up, such as
// addSeparator, and must not delete it. buttonRow works the same way.
quillary::TextFieldTableViewCell *textRow(const QString &placeholder, const QString &value,
                                          QWidget *parent)
{
    auto *row = new quillary::TextFieldTableViewCell(parent);
    row->textField()->setPlaceholderText(placeholder);
    row->setValue(value);
    return row;
}

quillary::ButtonTableViewCell *buttonRow(const QString &title, const QString &value,
                                         QWidget *parent)
{
    auto *row = new quillary::ButtonTableViewCell(parent);
    row->titleLabel()->setText(title);
    row->setValue(value);
    return row;
}

// The add/edit form's column: the text rows, the chosen values, a gap and the template.
std::unique_ptr<QWidget> makeEditorForm()
{
    // Made on the first call and kept for later ones, while color() is asked again for each page,
    // so a page takes the colour in force when it is built.
    static const quillary::ColorAsset formBackground(QStringLiteral("FormBackground"));
    auto page = std::make_unique<QWidget>();
    // palette() gives a copy, so the changed colour has no effect until setPalette hands it back.
    // With autoFillBackground on, Qt fills the page with the Window role before the rows are
    // painted.
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, formBackground.color());
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page.get());
    // No side margins and no spacing: the rows touch each other and both edges, with 16 pixels
    // left above the first row and below the last.
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(0);

    auto *name = textRow(QStringLiteral("Name"), QStringLiteral("Greeting email"), page.get());
    // A row gets a separator of its own only when another row of the same group follows. Keyword
    // and Tags end their groups and go without, since a separator cell comes next.
    name->addSeparator();
    column->addWidget(name);
    // The value is left empty here: a QLineEdit draws its placeholder only while it holds no text.
    column->addWidget(textRow(QStringLiteral("Keyword"), QString(), page.get()));
    column->addWidget(new quillary::SeparatorTableViewCell(page.get()));

    auto *format = buttonRow(QStringLiteral("Format"), QStringLiteral("JavaScript"), page.get());
    format->addSeparator();
    column->addWidget(format);
    auto *collection = buttonRow(QStringLiteral("Collection"), QStringLiteral("Work"), page.get());
    collection->addSeparator();
    column->addWidget(collection);
    column->addWidget(buttonRow(QStringLiteral("Tags"),
                                QStringLiteral("email, greeting, work, customers, follow-up"),
                                page.get()));
    column->addWidget(new quillary::SeparatorTableViewCell(page.get()));

    auto *editor = new quillary::TextViewTableViewCell(
        quillary::AppDependencies::shared().sharedSettingsRepository(), page.get());
    // The second scene looks this cell up by the same string, so the two must change together.
    editor->setObjectName(QStringLiteral("templateCell"));
    editor->titleLabel()->setText(QStringLiteral("Template"));
    editor->setLanguage(QStringLiteral("javascript"));
    editor->setValue(templateText);
    QWidget *screen = page.get();
    // The lambda takes plain pointers because page is moved out to the caller on return. The
    // widget itself stays at its address, and editor is its child, so the two are destroyed
    // together.
    editor->setExpandDidTap([editor, screen] { editor->textView()->expand(screen); });
    column->addWidget(editor);
    // Takes up spare height at the bottom, so the rows stay packed at the top.
    column->addStretch();
    return page;
}

void registerEditorFormScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("editor-form-cells"), QSize(440, 720), makeEditorForm, {}});
    registry.add(
        {QStringLiteral("expandable-editor"), QSize(440, 720), makeEditorForm, [](QWidget &page) {
             auto *cell = page.findChild<quillary::TextViewTableViewCell *>(
                 QStringLiteral("templateCell"));
             if (!cell) {
                 return;
             }
             page.activateWindow();
             cell->buttonDidTap();
             // The copy grows over the screen; the picture shows it open.
             QDeadlineTimer deadline(quillary::ExpandableCodeTextView::animationDuration + 200);
             while (!deadline.hasExpired()) {
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
             }
         }});
}

} // namespace

// The macro forms the static object's name from the function's, here
// registerEditorFormScenesRegistration, so the argument has to be a plain function name and not an
// expression.
QUILLARY_SCREENSHOT_SCENES(registerEditorFormScenes)
