/*
 * Turns raw UTF-8 into JSON values in two passes: a byte scan that measures bracket depth, then
 * nlohmann's parser, which runs only when the scan stays within the limit. Both public parse
 * functions go through the same guarded template and differ only in the JSON type they build.
 */
#include "Platform/Json/JsonReader.h"

#include <algorithm>

namespace platform {

namespace {

template<typename Json>
std::optional<Json> parseBounded(QByteArrayView utf8, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::optional<Json> {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    };
    if (JsonReader::nestingDepth(utf8) > JsonReader::maximumDepth) {
        return fail(QStringLiteral("The document nests deeper than %1 levels")
                        .arg(JsonReader::maximumDepth));
    }
    // Malformed text makes the parser throw; the exception ends here, so callers see only an empty
    // optional and its message.
    try {
        return Json::parse(utf8.begin(), utf8.end());
    } catch (const nlohmann::json::exception &exception) {
        return fail(QString::fromUtf8(exception.what()));
    }
}

} // namespace

std::optional<nlohmann::ordered_json> JsonReader::parseOrdered(QByteArrayView utf8, QString *error)
{
    return parseBounded<nlohmann::ordered_json>(utf8, error);
}

std::optional<nlohmann::json> JsonReader::parse(QByteArrayView utf8, QString *error)
{
    return parseBounded<nlohmann::json>(utf8, error);
}

// Works byte by byte, since no byte of a multi-byte UTF-8 character equals a quote, backslash or
// bracket. For [{"a":"]"}] the result is 2, as the bracket inside the string is skipped.
int JsonReader::nestingDepth(QByteArrayView utf8)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : utf8) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++depth);
            if (deepest > maximumDepth) {
                return deepest;
            }
            break;
        case ']':
        case '}':
            // Unbalanced text is not JSON; the parser says so.
            depth = std::max(0, depth - 1);
            break;
        default:
            break;
        }
    }
    return deepest;
}

} // namespace platform
