/*
 * Builds the fill form with its model, puts it on a navigation stack, and pushes the lists from
 * which its multiselect fields are filled. The overload for decoded inputs turns them into
 * placeholder records and calls the other one. The model is made before the form, so its callbacks
 * find the form through a shared holder filled afterwards; the holder has only a weak pointer and
 * does not keep the form alive.
 */
#include "Quillary/EditorViews/PlaceholdersFillFormFlow.h"

#include "Quillary/EditorViews/MultiselectListView.h"
#include "Quillary/EditorViews/PlaceholdersFillFormView.h"

#include "Platform/UI/NavigationController.h"

#include <QPointer>

#include <memory>

namespace quillary {

namespace {

void pushMultiselectList(const QPointer<PlaceholdersFillFormView> &form,
                         const MultiselectRequest &request)
{
    // The stack is looked up at each request; a form that is gone or on no stack drops the
    // request.
    platform::NavigationController *navigation = form ? form->navigationController() : nullptr;
    if (!navigation) {
        return;
    }
    const QPointer<platform::NavigationController> stack(navigation);
    // The callback is built before the list exists, so it reaches the list through this holder,
    // set right after construction.
    auto list = std::make_shared<QPointer<MultiselectListView>>();
    auto *view = new MultiselectListView(
        request.items, request.selectedItems,
        [stack, list, onSet = request.onSet](const std::set<int> &chosen) {
            // Popping is tied to the list being on top, so that a repeated save cannot remove
            // another screen.
            if (stack && *list && stack->topViewController() == list->data()) {
                stack->popViewController(true);
            }
            if (onSet) {
                onSet(chosen);
            }
        });
    *list = view;
    view->setTitle(request.title);
    navigation->pushViewController(view, true);
}

} // namespace

PlaceholdersFillFormView *pushPlaceholdersFillForm(platform::NavigationController &navigation,
                                                   std::vector<PlaceholderData> placeholders,
                                                   const QString &templateText,
                                                   const PlaceholdersResolverProtocol &resolver,
                                                   FillFormFinish onFinish)
{
    // The model's callbacks reach the form only while it exists.
    auto form = std::make_shared<QPointer<PlaceholdersFillFormView>>();
    auto model = std::make_shared<PlaceholdersFillFormViewModel>(
        std::move(placeholders), templateText, resolver,
        [form](const MultiselectRequest &request) { pushMultiselectList(*form, request); },
        [form, onFinish = std::move(onFinish)](const PlaceholderValues &values) {
            if (*form && onFinish) {
                onFinish(**form, values);
            }
        });
    model->refreshState();
    auto *view = new PlaceholdersFillFormView(model);
    *form = view;
    navigation.pushViewController(view, true);
    return view;
}

PlaceholdersFillFormView *pushPlaceholdersFillForm(platform::NavigationController &navigation,
                                                   const DecodedPlaceholderInputsList &inputs,
                                                   const QString &templateText,
                                                   const PlaceholdersResolverProtocol &resolver,
                                                   FillFormFinish onFinish)
{
    std::vector<PlaceholderData> placeholders;
    placeholders.reserve(inputs.size());
    for (const auto &decoded : inputs) {
        // Empty entries are skipped and the rest keep their order: three inputs, one of them
        // empty, give two placeholders.
        if (decoded) {
            placeholders.push_back(PlaceholderData::fromDecoded(*decoded));
        }
    }
    return pushPlaceholdersFillForm(navigation, std::move(placeholders), templateText, resolver,
                                    std::move(onFinish));
}

} // namespace quillary
