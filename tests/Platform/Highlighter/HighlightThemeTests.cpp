/*
 * Checks how a stylesheet becomes colours and weights for nested highlight classes, and how those
 * become text formats. The standard theme is compared with fixed values from its sheet, while
 * small inline sheets pin down which selectors count and when no theme results at all. Styles are
 * looked up by the list of classes from the outermost to the innermost, and an empty list means
 * the root look.
 */
#include "Platform/Highlighter/HighlightTheme.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Colour and weight are compared together, so a case fails if either one comes from the wrong
// rule.
struct StyleCase
{
    const char *name;
    QStringList classes;
    QColor color;
    bool bold;
};

class StandardThemeTest : public ::testing::TestWithParam<StyleCase>
{ };

TEST_P(StandardThemeTest, FollowsTheStylesheetsCascade)
{
    const std::optional<HighlightTheme> theme = HighlightTheme::standard();
    // Stops here when no theme could be built, as the optional is dereferenced below.
    ASSERT_TRUE(theme);
    const StyleCase &c = GetParam();
    EXPECT_EQ(theme->style(c.classes), (HighlightStyle {c.color, c.bold}));
}

// ClassTitleFurtherDown puts a span between class and title: the rule must match any ancestor, not
// just the direct parent. In Inherits the inner class has no rule, so the string's orange carries
// through.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardThemeTest,
    ::testing::Values(
        StyleCase {"Root", {}, QColor(0xe0, 0xe2, 0xe4), false},
        // Two rules for the keyword: the colour from one, the weight from the other.
        StyleCase {"Keyword", {"hljs-keyword"}, QColor(0x93, 0xc7, 0x63), true},
        StyleCase {"String", {"hljs-string"}, QColor(0xec, 0x76, 0x00), false},
        StyleCase {"Comment", {"hljs-comment"}, QColor(0x81, 0x8e, 0x96), false},
        // A title is bold in the root colour, a class's title white by the descendant rule.
        StyleCase {"Title", {"hljs-title"}, QColor(0xe0, 0xe2, 0xe4), true},
        StyleCase {"ClassTitle", {"hljs-class", "hljs-title"}, QColor(Qt::white), true},
        StyleCase {"ClassTitleFurtherDown",
                   {"hljs-class", "hljs-params", "hljs-title"},
                   QColor(Qt::white),
                   true},
        // Without a rule of its own a span takes its parent's look.
        StyleCase {"Inherits", {"hljs-string", "hljs-unknown"}, QColor(0xec, 0x76, 0x00), false},
        StyleCase {"LanguageSpan", {"xml", "hljs-tag"}, QColor(0x8c, 0xbb, 0xad), false},
        StyleCase {"UpperCaseHex", {"hljs-selector-class"}, QColor(0xa0, 0x82, 0xbd), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HighlightThemeTest, TheStandardThemeHasItsDarkBackground)
{
    const std::optional<HighlightTheme> theme = HighlightTheme::standard();
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->background(), QColor(0x28, 0x2b, 0x2e));
}

TEST(HighlightThemeTest, OtherSelectorsAreIgnoredAndAThemeNeedsItsRootColour)
{
    // Red appears only under selectors that are not understood (a pseudo-class, two joined
    // classes, an element name), so it must not reach hljs-a, which gets #222222 from its own
    // rule. A weight of 700 counts as bold.
    const auto theme = HighlightTheme::fromCss(QStringLiteral(
        "/* x */ .hljs { color: #111111 } a:hover, .hljs-a.b, div .hljs-a { color: red }\n"
        ".hljs-a { color: #222222; font-weight: 700 }"));
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->style({QStringLiteral("hljs-a")}),
              (HighlightStyle {QColor(0x22, 0x22, 0x22), true}));
    // A rule for a class alone is not enough: without a colour for .hljs there is nothing for
    // unstyled text to fall back on, and the result is empty.
    EXPECT_FALSE(HighlightTheme::fromCss(QStringLiteral(".hljs-a { color: red }")));
    EXPECT_FALSE(HighlightTheme::fromCss(QString()));
}

TEST(HighlightThemeTest, FormatsUseTheCodeFont)
{
    auto theme = *HighlightTheme::standard();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(17);
    theme.setCodeFont(font);
    const QTextCharFormat keyword = theme.format({QStringLiteral("hljs-keyword")});
    EXPECT_EQ(keyword.fontPointSize(), 17);
    // The font set above has normal weight, so the bold comes from the keyword's style. The empty
    // class list below stays normal, which shows that one format's weight does not leak into
    // another.
    EXPECT_EQ(keyword.fontWeight(), QFont::Bold);
    EXPECT_EQ(keyword.foreground().color(), QColor(0x93, 0xc7, 0x63));
    EXPECT_EQ(theme.format({}).fontWeight(), QFont::Normal);
}

} // namespace
