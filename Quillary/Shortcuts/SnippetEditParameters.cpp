/*
 * Declares the parameters shared by creating and editing a snippet, and reads them back into
 * optionals. definitions() and fromParameters() are tied by the parameter keys, which must match.
 * A field left empty by fromParameters() means "not given", and syntax() and collectionChoice()
 * build on that by treating blank text the same way before they interpret the rest.
 */
#include "Quillary/Shortcuts/SnippetEditParameters.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"

#include "Platform/Intents/IntentUsageError.h"

#include <QFileInfo>

namespace quillary {

namespace {

// Where a person reads about the tokens: the guide in the sources this program was built from,
// while it is there.
QString templateGuide()
{
    const QString path = QStringLiteral(QUILLARY_TEMPLATE_GUIDE);
    return QFileInfo::exists(path) ? path
                                   : QStringLiteral("docs/templates.md in the Quillary sources");
}

platform::IntentParameter templateParameter(bool required)
{
    auto parameter = shortcutParameters::text(QStringLiteral("template"),
                                              QStringLiteral("Template"), required);
    parameter.description
        = QStringLiteral("The text, with placeholder tokens such as {@text|Name@}; the tokens are "
                         "explained in %1. Give @FILE to read it from a file.")
              .arg(templateGuide());
    return parameter;
}

} // namespace

std::vector<platform::IntentParameter>
SnippetEditParameters::definitions(ShortcutsDependenciesProtocol &dependencies, bool updateMode)
{
    // Applies to the name and the template; the other parameters keep the same requirement in both
    // modes.
    const bool required = !updateMode;
    return {
        shortcutParameters::text(QStringLiteral("name"), QStringLiteral("Name"), required),
        shortcutParameters::text(QStringLiteral("keyword"), QStringLiteral("Keyword")),
        shortcutParameters::text(QStringLiteral("description"), QStringLiteral("Description")),
        shortcutParameters::format(QStringLiteral("format"), QStringLiteral("Format")),
        shortcutParameters::collection(dependencies, QStringLiteral("collection"),
                                       QStringLiteral("Collection"), updateMode),
        shortcutParameters::tags(dependencies, QStringLiteral("tags"), QStringLiteral("Tags"),
                                 updateMode),
        // Edit changes the flag only when it is given, so it has no default there.
        shortcutParameters::flag(QStringLiteral("quickAccessMenu"),
                                 QStringLiteral("Quick Access Menu"),
                                 updateMode ? std::nullopt : std::optional<bool>(false)),
        templateParameter(required),
    };
}

SnippetEditParameters
SnippetEditParameters::fromParameters(const platform::IntentParameters &parameters)
{
    SnippetEditParameters values;
    values.name = parameters.text(QStringLiteral("name"));
    values.keyword = parameters.text(QStringLiteral("keyword"));
    values.description = parameters.text(QStringLiteral("description"));
    values.format = parameters.text(QStringLiteral("format"));
    values.collection = parameters.text(QStringLiteral("collection"));
    values.tags = parameters.texts(QStringLiteral("tags"));
    // Left unset when not given, so that "leave it as it is" stays distinct from an explicit off.
    if (parameters.has(QStringLiteral("quickAccessMenu"))) {
        values.quickAccessMenu = parameters.flag(QStringLiteral("quickAccessMenu"));
    }
    values.templateText = parameters.text(QStringLiteral("template"));
    return values;
}

QString SnippetEditParameters::documentationSentence()
{
    return QStringLiteral(
        "\n\nIf you want to use placeholders in your snippet, please refer to the documentation: "
        "https://quillary.example.com/help.");
}

std::optional<HighlighterSyntax> SnippetEditParameters::syntax() const
{
    // Text of spaces only counts as no format, so it gives none instead of an error.
    const auto text = format ? trimmedNonEmpty(*format) : std::nullopt;
    if (!text) {
        return std::nullopt;
    }
    if (const auto found = highlighterSyntax::fromDisplayName(*text)) {
        return found;
    }
    // Both values go into one arg() call, which replaces the markers in a single pass, so a "%2"
    // typed as the format name is not itself replaced by the list.
    throw platform::IntentUsageError(
        QStringLiteral("There is no format “%1”; the formats are: %2.")
            .arg(*text, highlighterSyntax::sortedDisplayNames().join(QStringLiteral(", "))));
}

// Three outcomes, by example: "  " gives an empty outer optional, "all snippets" gives an outer
// optional holding an empty one, and " work, home " gives the name "work, home".
std::optional<std::optional<QString>> SnippetEditParameters::collectionChoice() const
{
    const auto text = collection ? trimmedNonEmpty(*collection) : std::nullopt;
    if (!text) {
        return std::nullopt;
    }
    // The pick list offers "All Snippets" first as its "no collection" entry, and the library
    // screens call the same choice "All Collections"; either one clears the collection.
    for (const QString &entry :
         {LocalizedStrings::collections::all(), LocalizedStrings::snippets::collections::all()}) {
        if (text->compare(entry, Qt::CaseInsensitive) == 0) {
            // The type is spelled out because a plain std::nullopt would empty the outer optional
            // and so mean "no text given" instead of "clear the collection".
            return std::optional<QString>();
        }
    }
    // The text has a value here, so the outer optional is filled with that name.
    return text;
}

} // namespace quillary
