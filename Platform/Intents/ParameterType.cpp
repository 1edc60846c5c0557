/*
 * Converts parameter types to and from raw names through one table, which keeps both directions in
 * step.
 */
#include "Platform/Intents/ParameterType.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// A new enumerator needs a row here and a larger array size; without the row, toRaw returns a null
// string.
constexpr std::array<std::pair<ParameterType, const char *>, 6> names {{
    {ParameterType::text, "text"},
    {ParameterType::textList, "textList"},
    {ParameterType::boolean, "boolean"},
    {ParameterType::enumeration, "enum"},
    {ParameterType::entity, "entity"},
    {ParameterType::entityList, "entityList"},
}};

} // namespace

QString toRaw(ParameterType type)
{
    for (const auto &[value, name] : names) {
        if (value == type) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

// The match is exact and case-sensitive: "enum" gives enumeration, while "Enum" gives nullopt.
std::optional<ParameterType> parameterTypeFromRaw(const QString &raw)
{
    for (const auto &[value, name] : names) {
        if (raw == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace platform
