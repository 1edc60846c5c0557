/*
 * Maps each list mode to its raw text and back, and builds the title and the second line of a
 * snippet row. toRaw() is the base of the rest: parsing compares against its results, and title()
 * forms its string key from them. detailText() picks the snippet's field for a mode, and
 * snippetRowDetailText() feeds it the mode currently set.
 */
#include "Quillary/Store/SnippetListMode.h"

#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/Foundation/StringsBundle.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetEntity.h"

namespace quillary {

const std::array<SnippetListMode, 10> &allSnippetListModes()
{
    // A new mode must be added here as well, or snippetListModeFromRaw() will not find it. The
    // array size must grow with it: too many entries do not compile, while too few would fill the
    // rest with the first mode, collection.
    static const std::array<SnippetListMode, 10> modes {
        SnippetListMode::collection,
        SnippetListMode::description,
        SnippetListMode::descriptionOrExcerpt,
        SnippetListMode::excerpt,
        SnippetListMode::format,
        SnippetListMode::formatAndCollection,
        SnippetListMode::keyword,
        SnippetListMode::keywordAndCollection,
        SnippetListMode::keywordOrExcerpt,
        SnippetListMode::tags,
    };
    return modes;
}

// These texts are what the settings keep and what the title keys end in, so changing one would
// orphan stored values and its localized title. The return after the switch is reached only by a
// value outside the enumeration.
QString toRaw(SnippetListMode mode)
{
    switch (mode) {
    case SnippetListMode::collection:
        return QStringLiteral("collection");
    case SnippetListMode::description:
        return QStringLiteral("description");
    case SnippetListMode::descriptionOrExcerpt:
        return QStringLiteral("descriptionOrExcerpt");
    case SnippetListMode::excerpt:
        return QStringLiteral("excerpt");
    case SnippetListMode::format:
        return QStringLiteral("format");
    case SnippetListMode::formatAndCollection:
        return QStringLiteral("formatAndCollection");
    case SnippetListMode::keyword:
        return QStringLiteral("keyword");
    case SnippetListMode::keywordAndCollection:
        return QStringLiteral("keywordAndCollection");
    case SnippetListMode::keywordOrExcerpt:
        return QStringLiteral("keywordOrExcerpt");
    case SnippetListMode::tags:
        return QStringLiteral("tags");
    }
    return QString();
}

std::optional<SnippetListMode> snippetListModeFromRaw(const QString &raw)
{
    // The comparison is exact, including case: "tags" is found, "Tags" gives nothing.
    for (SnippetListMode mode : allSnippetListModes()) {
        if (toRaw(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

namespace {

const QString &separator()
{
    // A bullet with a blank on either side, so the keyword "sig" in the collection "Work" shows as
    // "sig • Work".
    static const QString text = QStringLiteral(" \u2022 ");
    return text;
}

QString localized(const char *key)
{
    return StringsBundle::localizedString(QString::fromLatin1(key), {});
}

QString collectionText(const SnippetEntity &snippet)
{
    // A snippet without a collection shows the text for all collections, not the "not set" text
    // used for other fields.
    return snippet.collection ? *snippet.collection : localized("snippets.collections.all");
}

QString orNotSet(const std::optional<QString> &value)
{
    return value ? *value : localized("addSnippet.notSetItem");
}

} // namespace

QString title(SnippetListMode mode)
{
    // The keyword mode, for example, looks up "snippetListMode.keyword".
    return StringsBundle::localizedString(QStringLiteral("snippetListMode.") + toRaw(mode), {});
}

const std::array<SnippetListMode, 7> &keyboardSnippetListModes()
{
    static const std::array<SnippetListMode, 7> modes {
        SnippetListMode::collection, SnippetListMode::description,
        SnippetListMode::format,     SnippetListMode::formatAndCollection,
        SnippetListMode::keyword,    SnippetListMode::keywordAndCollection,
        SnippetListMode::tags,
    };
    return modes;
}

QString detailText(SnippetListMode mode, const SnippetEntity &snippet)
{
    switch (mode) {
    case SnippetListMode::collection:
        return collectionText(snippet);
    case SnippetListMode::description:
        return orNotSet(snippet.snippetDescription);
    case SnippetListMode::descriptionOrExcerpt:
        // The excerpt is worked out only when there is no description. It may fetch the template
        // through the snippet's loader, so the modes that use it belong on the main thread.
        return snippet.snippetDescription ? *snippet.snippetDescription : snippet.excerpt();
    case SnippetListMode::excerpt:
        return snippet.excerpt();
    case SnippetListMode::format:
        return highlighterSyntax::displayName(snippet.syntax);
    case SnippetListMode::formatAndCollection:
        return highlighterSyntax::displayName(snippet.syntax) + separator()
            + collectionText(snippet);
    case SnippetListMode::keyword:
        return orNotSet(snippet.keyword);
    case SnippetListMode::keywordAndCollection:
        return orNotSet(snippet.keyword) + separator() + collectionText(snippet);
    case SnippetListMode::keywordOrExcerpt:
        return snippet.keyword ? *snippet.keyword : snippet.excerpt();
    case SnippetListMode::tags:
        // Tags "a" and "b" show as "a, b"; an absent list and an empty one both show the "not set"
        // text.
        if (!snippet.tags || snippet.tags->isEmpty()) {
            return localized("addSnippet.notSetItem");
        }
        return snippet.tags->join(QStringLiteral(", "));
    }
    return QString();
}

QString snippetRowDetailText(const SettingsRepositoryProtocol &settings,
                             const SnippetEntity &snippet)
{
    return detailText(settings.snippetListMode(), snippet);
}

} // namespace quillary
