/*
 * Turns typed text into a tag name that can be stored.
 */
#include "Quillary/Store/TagsRepositoryProtocol.h"

#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/Text/TextUtils.h"

namespace quillary {

namespace {

constexpr size_t maximumTagLength = 30;

QString trimmed(const QString &text)
{
    return trimmedNonEmpty(text).value_or(QString());
}

} // namespace

QString TagsRepositoryProtocol::cleanedName(const QString &name)
{
    QString cleaned = name;
    cleaned.remove(QLatin1Char(','));
    cleaned = trimmed(cleaned);
    const auto characters = platform::TextUtils::graphemeRanges(cleaned);
    if (characters.size() > maximumTagLength) {
        // Cuts where the 31st character starts, so a character made of several code units is not
        // split.
        cleaned.truncate(characters[maximumTagLength].start);
    }
    // The cut can leave a space at the end.
    return trimmed(cleaned);
}

} // namespace quillary
