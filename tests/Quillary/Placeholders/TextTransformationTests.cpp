/*
 * Runs text transformations on short inputs and compares the results with a fixed table, then
 * checks the lookups that lead from a raw name or a title back to a transformation. The literals
 * are UTF-8 and are decoded before use, so accented letters arrive whole. The loops over allCases
 * pick up a newly added kind by themselves, but its rows in the table must be written by hand.
 */
#include "Quillary/Placeholders/TextTransformation.h"

#include <gtest/gtest.h>

using quillary::TextTransformation;
namespace tt = quillary::textTransformation;

TEST(TextTransformationTest, AppliesEachTransformation)
{
    struct Case
    {
        TextTransformation transformation;
        const char *input;
        const char *expected;
    };
    // In titleCaseSmart a small word stays lower unless it opens or ends the text or follows a
    // colon: a final "for" becomes "For", while "for?" does not. The sortLines rows drop empty
    // lines, look past leading spaces when comparing, and put U+FF21 before U+1F600 although the
    // latter starts with the smaller UTF-16 unit D83D.
    const std::vector<Case> cases = {
        {TextTransformation::none, "aB c", "aB c"},
        {TextTransformation::startUpperCase, "élan vital", "Élan vital"},
        {TextTransformation::startLowerCase, "Hello World", "hello World"},
        {TextTransformation::upperCase, "straße", "STRASSE"},
        {TextTransformation::lowerCase, "ÀB", "àb"},
        {TextTransformation::titleCase, "hELLO wide world", "Hello Wide World"},
        {TextTransformation::sentenceCase, "HELLO WORLD. HOW ARE YOU?",
         "Hello world. How are you?"},
        {TextTransformation::sentenceCase, "hello WORLD. again", "Hello WORLD. Again"},
        {TextTransformation::sentenceCase, "version 2.5 is out. yes", "Version 2.5 is out. Yes"},
        {TextTransformation::sentenceCase, "done. \"next one", "Done. \"Next one"},
        {TextTransformation::titleCaseSmart, "the lord of the rings", "The Lord of the Rings"},
        {TextTransformation::titleCaseSmart, "war and peace: a novel", "War and Peace: A Novel"},
        {TextTransformation::titleCaseSmart, "what are you looking for",
         "What Are You Looking For"},
        {TextTransformation::titleCaseSmart, "what are you looking for?",
         "What Are You Looking for?"},
        {TextTransformation::titleCaseSmart, "NASA IS HERE", "Nasa Is Here"},
        {TextTransformation::camelCase, "hello big_world", "helloBigWorld"},
        {TextTransformation::camelCase, "helloWorld", "helloworld"},
        {TextTransformation::pascalCase, "helloWorld", "Helloworld"},
        {TextTransformation::snakeCase, "Hello, World 2", "hello_world_2"},
        {TextTransformation::camelCase, "!!!", ""},
        {TextTransformation::pascalCase, "!!!", ""},
        {TextTransformation::snakeCase, "!!!", ""},
        {TextTransformation::sortLines, "b\n\nA\na", "A\na\nb"},
        {TextTransformation::sortLines, "  zed\nalpha", "alpha\n  zed"},
        {TextTransformation::sortLines, "\xF0\x9F\x98\x80\n\xEF\xBC\xA1",
         "\xEF\xBC\xA1\n\xF0\x9F\x98\x80"},
        {TextTransformation::removeEmptyLines, "a\n\n\nb\n \nc", "a\nb\n \nc"},
        {TextTransformation::joinLines, "\n a\nb \n", "a b"},
        {TextTransformation::splitLinesBySpace, "a  b", "a\n\nb"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tt::apply(c.transformation, QString::fromUtf8(c.input)),
                  QString::fromUtf8(c.expected))
            << tt::toRaw(c.transformation).toStdString() << ": " << c.input;
    }
    // Qt treats a null and an empty QString as equal, so this asks for an empty result, not for a
    // null one.
    for (TextTransformation transformation : tt::allCases()) {
        EXPECT_EQ(tt::apply(transformation, QString()), QString());
    }
}

TEST(TextTransformationTest, LooksUpByTitleIgnoringCase)
{
    for (TextTransformation transformation : tt::allCases()) {
        EXPECT_EQ(tt::fromRaw(tt::toRaw(transformation)), transformation);
        EXPECT_EQ(tt::fromTitle(tt::title(transformation).toUpper()), transformation);
    }
    // The two lookups fail differently: a missing or unknown title falls back to none, while an
    // unknown raw name gives nullopt.
    EXPECT_EQ(tt::fromTitle(std::nullopt), TextTransformation::none);
    EXPECT_EQ(tt::fromTitle(QStringLiteral("no such thing")), TextTransformation::none);
    EXPECT_EQ(tt::fromRaw(QStringLiteral("UpperCase")), std::nullopt);
}
