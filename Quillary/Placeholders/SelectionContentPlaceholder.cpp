#include "Quillary/Placeholders/SelectionContentPlaceholder.h"

#include "Quillary/Placeholders/TransformationField.h"

namespace quillary {

SelectionContentPlaceholder::SelectionContentPlaceholder(PlaceholderMarkers markers)
    : SelectionContentPlaceholder(QStringLiteral("selection-content"), std::move(markers))
{ }

SelectionContentPlaceholder::SelectionContentPlaceholder(QString token, PlaceholderMarkers markers)
    : TransformablePlaceholder(std::move(markers))
    , m_token(std::move(token))
{ }

QString SelectionContentPlaceholder::title(const QString &encoded) const
{
    const TextTransformation transformation
        = TransformationField::transformation(parameters(encoded));
    QString title = BasePlaceholder::title(encoded);
    if (transformation != TextTransformation::none) {
        title
            += QStringLiteral(" (") + textTransformation::title(transformation) + QLatin1Char(')');
    }
    return title;
}

void SelectionContentPlaceholder::resolve(const QString &encoded,
                                          PlaceholderCompletion completion) const
{
    const std::optional<QString> selection = m_selectedText.selection();
    if (!selection) {
        completion(noSelectionError());
        return;
    }
    completion(textTransformation::apply(TransformationField::transformation(parameters(encoded)),
                                         *selection));
}

void SelectionContentPlaceholder::setSelectedText(
    std::function<std::optional<QString>()> selectedText)
{
    m_selectedText.set(std::move(selectedText));
}

std::function<std::optional<QString>()> SelectionContentPlaceholder::selectedText() const
{
    return m_selectedText.get();
}

} // namespace quillary
