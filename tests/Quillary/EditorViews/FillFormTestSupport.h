#pragma once

#include "Quillary/EditorViews/PlaceholdersFillFormViewModel.h"
#include "Quillary/Foundation/ImmediateDispatchQueue.h"
#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholdersResolver.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace quillary::testing {

// A real resolver over every kind, whose expansions finish before they return.
struct FillFormWorld
{
    FillFormWorld()
        : resolver([] { return std::optional<QString>(); }, PlaceholdersResolver::Dictionary(),
                   queue)
    {
        resolver.registerPlaceholders(placeholderPrototypes());
    }

    std::vector<PlaceholderData> placeholdersOf(const QString &templateText,
                                                const QDateTime &now
                                                = QDateTime::currentDateTimeUtc())
    {
        std::vector<PlaceholderData> placeholders;
        lastDecoded = resolver.decodePlaceholderInputs(templateText);
        for (const auto &decoded : lastDecoded) {
            placeholders.push_back(PlaceholderData::fromDecoded(*decoded, now));
        }
        return placeholders;
    }

    // The model of a template as the presenter makes it, refreshed once; finish() lands in
    // `finished`, requests in `requests`.
    std::unique_ptr<PlaceholdersFillFormViewModel> model(const QString &templateText)
    {
        auto made = std::make_unique<PlaceholdersFillFormViewModel>(
            placeholdersOf(templateText), templateText, resolver,
            [this](const MultiselectRequest &request) { requests.push_back(request); },
            [this](const PlaceholderValues &values) { finished.push_back(values); });
        made->refreshState();
        return made;
    }

    // The expansion of a template with the values the form hands back.
    QString expand(const QString &templateText, const PlaceholderValues &values)
    {
        std::optional<QString> result;
        resolver.resolve(templateText, false, lastDecoded, values,
                         [&](const QString &text) { result = text; });
        return result.value_or(QStringLiteral("<no result>"));
    }

    ImmediateDispatchQueue queue;
    PlaceholdersResolver resolver;
    // What the last placeholdersOf() decoded: the ids the form's placeholders carry.
    DecodedPlaceholderInputsList lastDecoded;
    std::vector<MultiselectRequest> requests;
    std::vector<PlaceholderValues> finished;
};

// The first parameter of the occurrence: the title its author gave it.
inline QString titleOf(const PlaceholderData &placeholder)
{
    if (placeholder.inputs.empty()) {
        return QString();
    }
    return splitPlaceholderComponents(placeholder.inputs.front().encoded, placeholder.token)
        .value(1);
}

inline PlaceholderData placeholderTitled(const PlaceholdersFillFormViewModel &model,
                                         const QString &title)
{
    for (const PlaceholderData &placeholder : model.placeholders.value()) {
        if (titleOf(placeholder) == title) {
            return placeholder;
        }
    }
    return {};
}

// The titles of the hidden placeholders, in form order.
inline QStringList hiddenTitles(const PlaceholdersFillFormViewModel &model)
{
    QStringList titles;
    const QSet<QString> hidden = model.hiddenPlaceholderIds.value();
    for (const PlaceholderData &placeholder : model.placeholders.value()) {
        if (hidden.contains(placeholder.id)) {
            titles.append(titleOf(placeholder));
        }
    }
    return titles;
}

// Sets the first input of the placeholder with that title.
inline bool setFirst(PlaceholdersFillFormViewModel &model, const QString &title,
                     const QString &value)
{
    const PlaceholderData placeholder = placeholderTitled(model, title);
    if (placeholder.inputs.empty()) {
        return false;
    }
    return model.setValue(placeholder.id, placeholder.inputs.front().fieldId, value);
}

} // namespace quillary::testing
