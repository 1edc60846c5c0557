/*
 * Pins the table of syntaxes: its order, the raw values used for storage, the display names,
 * icons, JSON form and pasteboard format. Most checks walk the case list and convert each entry to
 * a string and back, so a new or renamed entry shows up here as a changed count or a failed round
 * trip. Raw look-up is exact, while display name look-up forgives letter case.
 */
#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/Editor/SyntaxPasteboardFormat.h"

#include <gtest/gtest.h>

#include <set>

using quillary::HighlighterSyntax;
namespace syntax = quillary::highlighterSyntax;

TEST(HighlighterSyntaxTest, RawValuesAreCaseNamesInDeclarationOrder)
{
    const auto &cases = syntax::allCases();
    // The count and the entries at fixed positions pin the declaration order; an entry inserted in
    // the middle shifts the later ones and fails here.
    ASSERT_EQ(cases.size(), 64u);
    EXPECT_EQ(cases.front(), HighlighterSyntax::c);
    EXPECT_EQ(cases[21], HighlighterSyntax::delphi);
    EXPECT_EQ(cases[58], HighlighterSyntax::richText);
    EXPECT_EQ(cases.back(), HighlighterSyntax::applescript);
    std::set<QString> raws;
    for (HighlighterSyntax each : cases) {
        raws.insert(syntax::toRaw(each));
        EXPECT_EQ(syntax::fromRaw(syntax::toRaw(each)), each);
        // The round trip also needs display names that stay distinct when case is ignored, since
        // two syntaxes sharing one name could not both be found again.
        EXPECT_EQ(syntax::fromDisplayName(syntax::displayName(each)), each);
    }
    EXPECT_EQ(raws.size(), 64u);
    EXPECT_EQ(syntax::toRaw(HighlighterSyntax::richText), QStringLiteral("richText"));
}

TEST(HighlighterSyntaxTest, RawLookUpIsExact)
{
    // Raw values are compared letter for letter: a wrong capital, a leading space or an empty
    // string gives nullopt rather than a fallback syntax.
    for (const char *text : {"richtext", "RichText", "", "Swift", " swift"}) {
        EXPECT_EQ(syntax::fromRaw(QString::fromLatin1(text)), std::nullopt) << text;
    }
}

TEST(HighlighterSyntaxTest, DisplayNamesByRule)
{
    const std::pair<HighlighterSyntax, const char *> expected[] = {
        {HighlighterSyntax::c, "C"},
        {HighlighterSyntax::cpp, "C++"},
        {HighlighterSyntax::css, "CSS"},
        {HighlighterSyntax::javascript, "JavaScript"},
        {HighlighterSyntax::plaintext, "Plain Text"},
        {HighlighterSyntax::matlab, "MATLAB"},
        {HighlighterSyntax::dockerfile, "Dockerfile"},
        {HighlighterSyntax::vbnet, "VB.NET"},
        {HighlighterSyntax::r, "R"},
        {HighlighterSyntax::richText, "Rich Text (RTF)"},
        {HighlighterSyntax::applescript, "Apple Script"},
    };
    for (const auto &[format, name] : expected) {
        EXPECT_EQ(syntax::displayName(format), QString::fromUtf8(name));
    }
}

TEST(HighlighterSyntaxTest, DisplayNameLookUpIgnoresCaseOnly)
{
    // The whole display name must match apart from case. "plaintext" is a raw value, and the
    // display name "Plain Text" has a space, so it finds nothing; a leading space is not trimmed
    // either.
    const std::pair<const char *, std::optional<HighlighterSyntax>> cases[] = {
        {"rich text (rtf)", HighlighterSyntax::richText},
        {"RICH TEXT (RTF)", HighlighterSyntax::richText},
        {"Rich Text", std::nullopt},
        {"RTF", std::nullopt},
        {"c#", HighlighterSyntax::csharp},
        {"postgresql", HighlighterSyntax::pgsql},
        {"sql", HighlighterSyntax::sql},
        {"plaintext", std::nullopt},
        {" Swift", std::nullopt},
    };
    for (const auto &[text, format] : cases) {
        EXPECT_EQ(syntax::fromDisplayName(QString::fromUtf8(text)), format) << text;
    }
}

TEST(HighlighterSyntaxTest, SharedIcons)
{
    // Several syntaxes may share an icon, so an icon name cannot be turned back into a syntax.
    EXPECT_EQ(syntax::iconName(HighlighterSyntax::pgsql), QStringLiteral("sql"));
    EXPECT_EQ(syntax::iconName(HighlighterSyntax::shell), QStringLiteral("script"));
    EXPECT_EQ(syntax::iconName(HighlighterSyntax::perl), QStringLiteral("script"));
    EXPECT_EQ(syntax::iconName(HighlighterSyntax::applescript), QStringLiteral("other"));
    EXPECT_EQ(syntax::iconName(HighlighterSyntax::delphi), QStringLiteral("other"));
    EXPECT_EQ(syntax::iconName(HighlighterSyntax::csharp), QStringLiteral("cs"));
    EXPECT_EQ(syntax::iconName(HighlighterSyntax::richText), QStringLiteral("rtf"));
}

TEST(HighlighterSyntaxTest, SortedDisplayNamesUseCodePointOrder)
{
    const QStringList &sorted = syntax::sortedDisplayNames();
    ASSERT_EQ(sorted.size(), 64);
    // Putting the list in a set proves that the 64 names are distinct.
    EXPECT_EQ(std::set<QString>(sorted.begin(), sorted.end()).size(), 64u);
    EXPECT_EQ(sorted.mid(0, 3), (QStringList {"Apple Script", "Bash", "C"}));
    EXPECT_EQ(sorted.mid(60), (QStringList {"VB.NET", "Vim", "XML", "YAML"}));
    // Capitals sort before small letters by code point: "CSS" comes before "Clojure" because S is
    // 0x53 and l is 0x6C. A sort that ignores case or follows the locale would break this order.
    const QStringList cGroup {"C", "C#", "C++", "CMake", "CSS", "Clojure", "CoffeeScript"};
    EXPECT_EQ(sorted.mid(sorted.indexOf("C"), cGroup.size()), cGroup);
    const QStringList hGroup {"HAML", "HTML", "HTTP", "Haskell", "Haxe"};
    EXPECT_EQ(sorted.mid(sorted.indexOf("HAML"), hGroup.size()), hGroup);
}

TEST(HighlighterSyntaxTest, JsonCodingUsesTheRawValue)
{
    EXPECT_EQ(nlohmann::json(HighlighterSyntax::richText), nlohmann::json("richText"));
    EXPECT_EQ(nlohmann::json("swift").get<HighlighterSyntax>(), HighlighterSyntax::swift);
    // Decoding is as strict as the raw look-up. A wrong capital and a value that is not a string
    // both end in the same exception type, so callers can catch one.
    EXPECT_THROW(nlohmann::json("Swift").get<HighlighterSyntax>(),
                 quillary::HighlighterSyntaxDecodingError);
    EXPECT_THROW(nlohmann::json(3).get<HighlighterSyntax>(),
                 quillary::HighlighterSyntaxDecodingError);
    // The conversion must work for ordered_json too, which is a different type from
    // nlohmann::json.
    nlohmann::ordered_json ordered = HighlighterSyntax::html;
    EXPECT_EQ(ordered.get<std::string>(), "html");
}

TEST(HighlighterSyntaxTest, PasteboardFormatOfEachSyntax)
{
    using quillary::PasteboardFormat;
    for (HighlighterSyntax each : syntax::allCases()) {
        const PasteboardFormat expected = each == HighlighterSyntax::html ? PasteboardFormat::html
            : each == HighlighterSyntax::richText ? PasteboardFormat::richText
                                                  : PasteboardFormat::plainText;
        EXPECT_EQ(quillary::pasteboardFormat(each), expected) << syntax::toRaw(each).toStdString();
    }
}
