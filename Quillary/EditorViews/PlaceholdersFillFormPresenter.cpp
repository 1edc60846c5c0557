/*
 * Shows the fill form for a screen in one of three ways: a screen that can present the form itself
 * is asked to, otherwise the form is pushed on the screen's navigation stack, or opened as a sheet
 * with a stack of its own. One finish callback serves the last two; while the presenter exists, it
 * closes the form where it can and then passes the values on.
 */
#include "Quillary/EditorViews/PlaceholdersFillFormPresenter.h"

#include "Quillary/EditorViews/PlaceholdersFillFormFlow.h"
#include "Quillary/EditorViews/PlaceholdersFillFormView.h"
#include "Quillary/Foundation/AppLogger.h"

#include "Platform/UI/NavigationController.h"

#include <QPointer>

#include <memory>

namespace quillary {

PlaceholdersFillFormPresenter::PlaceholdersFillFormPresenter(
    const PlaceholdersResolverProtocol &resolver)
    : m_resolver(resolver)
{ }

void PlaceholdersFillFormPresenter::presentFillForm(platform::ViewController *presenter,
                                                    const DecodedPlaceholderInputsList &inputs,
                                                    const QString &templateText, Finish onFinish)
{
    if (!presenter) {
        AppLogger::placeholders().error(
            QStringLiteral("No screen to show the fill form on; the snippet was not expanded"));
        return;
    }
    // A screen that shows the form on its own stack (the details screen) is asked to.
    if (auto *own = dynamic_cast<FillFormPresenterProtocol *>(presenter)) {
        // The screen's own implementation must not come back here with itself as presenter, or the
        // calls would never end.
        own->presentFillForm(presenter, inputs, templateText, std::move(onFinish));
        return;
    }
    const QPointer<platform::ViewController> weakPresenter(presenter);
    platform::NavigationController *navigation = presenter->navigationController();
    const bool pushed = navigation != nullptr;
    // A second press before the form has gone hands nothing on twice.
    auto handedOn = std::make_shared<bool>(false);
    // Copies of a std::function copy its captures, so the flag sits behind a shared pointer for
    // all of them to see the first press.
    FillFormFinish finish = [weakPresenter, pushed, handedOn, onFinish = std::move(onFinish)](
                                PlaceholdersFillFormView &form, const PlaceholderValues &values) {
        if (*handedOn) {
            return;
        }
        *handedOn = true;
        // With the presenter gone, the form is left where it is and the values are still
        // delivered.
        if (!weakPresenter) {
            if (onFinish) {
                onFinish(values);
            }
            return;
        }
        platform::NavigationController *stack = form.navigationController();
        if (pushed || !stack) {
            // Pops only the form itself; with another screen on top the stack stays as it is.
            if (stack && stack->topViewController() == &form) {
                stack->popViewController(true);
            }
            if (onFinish) {
                onFinish(values);
            }
            return;
        }
        // The values wait for the sheet to be dismissed, whereas after a pop they go out at once.
        stack->dismiss(true, [onFinish, values] {
            if (onFinish) {
                onFinish(values);
            }
        });
    };

    if (pushed) {
        pushPlaceholdersFillForm(*navigation, inputs, templateText, m_resolver, std::move(finish));
        return;
    }
    auto *own = new platform::NavigationController();
    // A sheet, so that the user can leave the form (Escape, or a click beside it); it has no
    // cancel button of its own.
    own->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    pushPlaceholdersFillForm(*own, inputs, templateText, m_resolver, std::move(finish));
    if (!presenter->present(own, true)) {
        AppLogger::placeholders().error(QStringLiteral(
            "The fill form could not be shown over the screen; the snippet was not expanded"));
        // A sheet that was not shown is deleted here, and the caller's callback is not run.
        delete own;
    }
}

} // namespace quillary
