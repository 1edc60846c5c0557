/*
 * Checks that text is cut at {@key|name|delay|count@} tokens into pieces, which pair the text
 * before a token with its key stroke, and that the two numbers are read and limited. A table
 * covers plain text, a second test covers the delay reader alone, and a third sends encoded rich
 * text through the same splitter to see that formatting survives the cut.
 */
#include "Quillary/Placeholders/KeyStroke.h"

#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/RichText/AttributedString.h"

#include <gtest/gtest.h>

using namespace quillary;

namespace {

KeyStroke key(std::optional<QString> name, int count, double delay)
{
    return KeyStroke {std::move(name), count, delay};
}

} // namespace

TEST(KeyStrokeTest, SplitsPlainText)
{
    using Pieces = std::vector<KeyStrokePiece>;
    const QString left = QStringLiteral("←");
    struct Case
    {
        QString text;
        Pieces expected;
    };
    // Missing fields give a delay of 0.2 and a count of 1. Values are limited: 9|500 becomes a
    // delay of 5 and a count of 50, and -1|-3 becomes 0 and 0. The left arrow may repeat 120 times
    // when nothing follows its token, but a trailing "b" brings the limit back to 50.
    const std::vector<Case> cases = {
        {QStringLiteral("no keys"), {{QStringLiteral("no keys"), std::nullopt}}},
        {QString(), {}},
        {QStringLiteral("Hello{@key|↩@}"),
         {{QStringLiteral("Hello"), key(QStringLiteral("↩"), 1, 0.2)}}},
        {QStringLiteral("{@key|⇥|0,5|3@}x"),
         {{QString(), key(QStringLiteral("⇥"), 3, 0.5)}, {QStringLiteral("x"), std::nullopt}}},
        {QStringLiteral("{@KEY@}"), {{QString(), key(std::nullopt, 1, 0.2)}}},
        {QStringLiteral("a{@key|x|9|500@}b{@key|x|-1|-3@}c{@key|x|1|abc@}"),
         {{QStringLiteral("a"), key(QStringLiteral("x"), 50, 5)},
          {QStringLiteral("b"), key(QStringLiteral("x"), 0, 0)},
          {QStringLiteral("c"), key(QStringLiteral("x"), 1, 1)}}},
        {QStringLiteral("a{@key|←|0|500@}"), {{QStringLiteral("a"), key(left, 120, 0)}}},
        {QStringLiteral("a{@key|←|0|500@}b"),
         {{QStringLiteral("a"), key(left, 50, 0)}, {QStringLiteral("b"), std::nullopt}}},
        {QStringLiteral("{@key|x|nan@}"), {{QString(), key(QStringLiteral("x"), 1, 5)}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(splitKeyStrokes(c.text, false), c.expected) << c.text.toStdString();
    }
}

TEST(KeyStrokeTest, ReadsDelaysWhateverTheLocale)
{
    EXPECT_DOUBLE_EQ(parseDelay(QStringLiteral("1.5")), 1.5);
    EXPECT_DOUBLE_EQ(parseDelay(QStringLiteral("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(parseDelay(QStringLiteral("")), 0.2);
    // Spaces around the number are not stripped, so the text does not count as a number and gives
    // the default.
    EXPECT_DOUBLE_EQ(parseDelay(QStringLiteral(" 1")), 0.2);
    EXPECT_DOUBLE_EQ(parseDelay(QStringLiteral("1 ")), 0.2);
    EXPECT_DOUBLE_EQ(parseDelay(QStringLiteral("abc")), 0.2);
    EXPECT_DOUBLE_EQ(parseDelay(QStringLiteral("+2")), 2);
}

TEST(KeyStrokeTest, RichPiecesKeepTheirFormatting)
{
    platform::AttributedString text(QStringLiteral("Bold"), [] {
        platform::TextAttributes bold;
        bold.bold = true;
        return bold;
    }());
    text.append(QStringLiteral("{@key|↩@}plain"));
    // The splitter takes rich text as a string too, so the RTF bytes are turned into one first.
    const QString stored = QString::fromUtf8(*text.data(platform::DocumentType::rtf));
    const auto pieces = splitKeyStrokes(stored, true);
    ASSERT_EQ(pieces.size(), 2u);
    const auto first = decodeRichText(pieces[0].text);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->string(), QStringLiteral("Bold"));
    EXPECT_TRUE(first->attributes(0).bold);
    EXPECT_EQ(pieces[0].keyStroke, key(QStringLiteral("↩"), 1, 0.2));
    const auto second = decodeRichText(pieces[1].text);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->string(), QStringLiteral("plain"));
    EXPECT_FALSE(second->attributes(0).bold);
}
