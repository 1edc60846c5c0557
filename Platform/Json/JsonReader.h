#pragma once

#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace platform {

// The one way JSON from outside the program (files, dumps, the command line) is parsed.
//
// The parser itself keeps its own stack, but the values it builds do not: an ordered object
// copies its members whenever it grows, and copying, printing and comparing a value all recurse
// into its members. A document nested some ten thousand levels deep therefore overflows the
// stack after it parsed. Documents deeper than maximumDepth are refused before any value is
// built.
class JsonReader
{
public:
    // Far deeper than any document of ours (a library dump nests six levels).
    static constexpr int maximumDepth = 512;

    // The UTF-8 text as JSON (a leading byte-order mark is skipped); none when it is not JSON or
    // nests deeper than maximumDepth, with the reason in `error` when given.
    static std::optional<nlohmann::ordered_json> parseOrdered(QByteArrayView utf8,
                                                              QString *error = nullptr);
    static std::optional<nlohmann::json> parse(QByteArrayView utf8, QString *error = nullptr);

    // The deepest nesting of arrays and objects in the text (brackets inside strings do not
    // count), or maximumDepth + 1 as soon as the text goes deeper than maximumDepth.
    static int nestingDepth(QByteArrayView utf8);
};

} // namespace platform
