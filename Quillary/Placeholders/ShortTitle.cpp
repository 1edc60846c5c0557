#include "Quillary/Placeholders/ShortTitle.h"

#include "Platform/Text/TextUtils.h"

namespace quillary {

QString shortTitle(const QString &text, qsizetype limit, qsizetype kept)
{
    const std::vector<platform::TextRange> characters = platform::TextUtils::graphemeRanges(text);
    if (static_cast<qsizetype>(characters.size()) <= limit) {
        return text;
    }
    const qsizetype end = kept > 0 ? characters[static_cast<std::size_t>(kept - 1)].end() : 0;
    return text.left(end) + QStringLiteral("...");
}

} // namespace quillary
