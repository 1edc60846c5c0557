/*
 * Matches a text to a case in two passes, so an exact raw value wins even over an earlier case's
 * title.
 */
#include "Platform/Intents/IntentEnum.h"

namespace platform {

std::optional<EnumCase> IntentEnum::find(const QString &text) const
{
    for (const auto &enumCase : cases) {
        if (enumCase.value == text) {
            return enumCase;
        }
    }
    for (const auto &enumCase : cases) {
        if (enumCase.title.compare(text, Qt::CaseInsensitive) == 0) {
            return enumCase;
        }
    }
    return std::nullopt;
}

} // namespace platform
