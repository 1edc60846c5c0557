#include "Quillary/Store/SnippetListMode.h"

namespace quillary {

const std::array<SnippetListMode, 10> &allSnippetListModes()
{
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
    for (SnippetListMode mode : allSnippetListModes()) {
        if (toRaw(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

} // namespace quillary
