/*
 * Shows the placeholder configuration form for four kinds: text, selectable, ai and if. One
 * factory builds the picker's navigation stack and pushes the form for the kind on it. Three of
 * the scenes then fill in a value through the view model, and two of those go on to drive the
 * controls, one to open a prompt and one to bring up the operator strip.
 */
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Quillary/EditorViews/ConditionOperatorsTextField.h"
#include "Quillary/EditorViews/PlaceholderConfigurationFormView.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholderType.h"
#include "Screenshots/ScreenRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFocusEvent>

namespace {

// Shared by the forms of this program section and never destroyed before exit, so the reference
// handed to a form's model outlives the window.
quillary::AlertService &alerts()
{
    static quillary::AlertService service;
    return service;
}

// The add/edit screen's placeholder picker with the kind's form pushed on it, titled with the
// kind's name as the picker does.
std::unique_ptr<QWidget> makeFormWindow(const QString &kind)
{
    auto window = std::make_unique<platform::Window>();
    auto *root = new platform::ViewController;
    root->setTitle(quillary::LocalizedStrings::addPlaceholder::title());
    // Made before the model, which takes the navigation controller as one of its arguments.
    auto *navigation = new platform::NavigationController(root);
    window->setRootViewController(navigation);
    // The callback that receives the finished values does nothing, so confirming a form in a scene
    // inserts no placeholder.
    auto model = std::make_shared<quillary::PlaceholderConfigurationFormViewModel>(
        quillary::placeholderPrototype(kind), navigation, alerts(),
        [](const quillary::PlaceholderValues &) {});
    auto *form = new quillary::PlaceholderConfigurationFormView(std::move(model));
    // A kind that fromRaw does not recognise leaves the form without a title of its own; the form
    // is pushed either way.
    if (const auto type = quillary::placeholderType::fromRaw(kind)) {
        form->setTitle(quillary::placeholderType::label(*type));
    }
    navigation->pushViewController(form, false);
    return window;
}

// Null if the window holds no form. The steps use the result unchecked, so they must be paired
// with a window from makeFormWindow.
quillary::PlaceholderConfigurationFormView *formIn(QWidget &window)
{
    return window.findChild<quillary::PlaceholderConfigurationFormView *>();
}

void registerConfigurationFormScenes(screenshots::ScreenRegistry &registry)
{
    const QSize size(420, 720);
    registry.add({QStringLiteral("placeholder-configuration-form-text"), size,
                  [] { return makeFormWindow(QStringLiteral("text")); },
                  [](QWidget &window) {
                      // The key must be one of the kind's own fields; "inputTitle" belongs to the
                      // text form as "model" does to the ai form.
                      formIn(window)->viewModel().setValue(QStringLiteral("inputTitle"),
                                                           QStringLiteral("Customer name"));
                  }});
    registry.add({QStringLiteral("placeholder-configuration-form-selectable"),
                  size,
                  [] { return makeFormWindow(QStringLiteral("selectable")); },
                  {}});
    // A picker with a value of the user's own, listed before the entry that asks for it; the
    // entry chosen again opens the prompt, prefilled with that value.
    registry.add(
        {QStringLiteral("placeholder-configuration-form-ai"), size,
         [] { return makeFormWindow(QStringLiteral("ai")); },
         [](QWidget &window) {
             auto *form = formIn(window);
             // The value is set before the combo box is read, so that it is already among the
             // entries when they are counted.
             form->viewModel().setValue(QStringLiteral("model"), QStringLiteral("llama-3.1-8b"));
             auto *picker
                 = qobject_cast<platform::FormPicker *>(form->rowFor(QStringLiteral("model")));
             QComboBox *combo = picker->comboBox();
             // Sent by hand because activated reports a user's choice and is not emitted when the
             // index is set from code. Indexes start at 0: with five entries, the user's value is
             // at 3, the asking entry at 4, and count() - 1 gives 4.
             emit combo->activated(combo->count() - 1);
         }});
    // The condition field in use: its strip stands along the bottom of the window.
    registry.add({QStringLiteral("placeholder-configuration-form-if"), size,
                  [] { return makeFormWindow(QStringLiteral("if")); },
                  [](QWidget &window) {
                      auto *form = formIn(window);
                      // The text stops after the second operand, with a trailing space, so the
                      // condition is pictured at the point where an operator would come next.
                      form->viewModel().setValue(QStringLiteral("condition"),
                                                 QStringLiteral("Plan == Team AND Seats "));
                      auto *field = form->findChild<quillary::ConditionOperatorsTextField *>();
                      // A widget receives keyboard focus only in an active window, so activation
                      // is requested before setFocus.
                      window.activateWindow();
                      field->setFocus(Qt::OtherFocusReason);
                      // Activation is up to the window system and may not have happened yet, in
                      // which case no focus event arrives. The event is then sent directly; if the
                      // strip is already shown, a second one is not needed.
                      if (!field->isOperatorBarShown()) {
                          QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
                          QApplication::sendEvent(field, &in);
                      }
                      field->end(false);
                  }});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerConfigurationFormScenes)
