/*
 * Checks how the JSON reader limits nesting and reports refusals, through parse, parseOrdered and
 * the depth count nestingDepth. Generated text at the depth limit must parse while one more level
 * must be refused, whether arrays or objects do the nesting. The other tests pin which brackets
 * the count takes in and what the caller gets for text that is not JSON.
 */
#include "Platform/Json/JsonReader.h"

#include <gtest/gtest.h>

using platform::JsonReader;

namespace {

// An array nested `depth` levels deep, with an object member after the nested part at every
// level when `withSiblings` (the shape that made an ordered object copy its members).
QByteArray nested(int depth, bool withSiblings = false)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i) {
        // With depth 2 the result is [[1]], or {"a":{"a":1,"b":2},"b":2} with siblings.
        text += withSiblings ? "{\"a\":" : "[";
    }
    text += "1";
    for (int i = 0; i < depth; ++i) {
        text += withSiblings ? ",\"b\":2}" : "]";
    }
    return text;
}

} // namespace

TEST(JsonReaderTest, ReadsDocumentsUpToTheDepthLimitAndRefusesDeeperOnes)
{
    constexpr int limit = JsonReader::maximumDepth;
    for (const bool withSiblings : {false, true}) {
        EXPECT_TRUE(JsonReader::parseOrdered(nested(limit, withSiblings)).has_value());
        EXPECT_TRUE(JsonReader::parse(nested(limit, withSiblings)).has_value());

        QString error;
        EXPECT_FALSE(JsonReader::parseOrdered(nested(limit + 1, withSiblings), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("deeper than 512"))) << error.toStdString();
        EXPECT_FALSE(JsonReader::parse(nested(limit + 1, withSiblings)));
        // Deep enough to have overflowed the stack while the value was built or copied.
        EXPECT_FALSE(JsonReader::parseOrdered(nested(100'000, withSiblings)));
    }
}

TEST(JsonReaderTest, OnlyBracketsOutsideStringsCount)
{
    struct Case
    {
        const char *text;
        int depth;
    };
    // Closing brackets with nothing open must not push the count below zero: "]]]][" still reaches
    // 1 at its last character. An escaped quote does not end a string, so the bracket after it
    // stays uncounted.
    const std::vector<Case> cases = {
        {"1", 0},
        {"[]", 1},
        {"[[],[[]]]", 3},
        {R"({"a":"[[[{{{"})", 1},
        {R"(["\"[[[", "\\", [2]])", 2},
        {R"("\\\"[")", 0},
        {"]]]][", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(JsonReader::nestingDepth(c.text), c.depth) << c.text;
    }
    QByteArray brackets = "\"" + QByteArray(100'000, '[') + "\"";
    EXPECT_EQ(JsonReader::parseOrdered(brackets),
              nlohmann::ordered_json(brackets.mid(1).chopped(1).toStdString()));
}

TEST(JsonReaderTest, GivesTheParsersReasonForTextThatIsNotJson)
{
    QString error;
    EXPECT_FALSE(JsonReader::parseOrdered("{\"a\":", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("parse error"))) << error.toStdString();
    EXPECT_FALSE(JsonReader::parse(""));
    // A leading UTF-8 byte order mark is skipped, and b stays ahead of a because the ordered form
    // keeps the members as written.
    const auto withMark = JsonReader::parseOrdered("\xEF\xBB\xBF{\"b\":1,\"a\":2}");
    ASSERT_TRUE(withMark.has_value());
    EXPECT_EQ(withMark->dump(), R"({"b":1,"a":2})");
}
