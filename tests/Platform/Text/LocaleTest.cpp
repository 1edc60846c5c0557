#include "Platform/Text/Locale.h"

#include "tests/Platform/Text/ScopedDefaultLocale.h"

#include <gtest/gtest.h>

using platform::Locale;

TEST(LocaleTest, IdentifiersAreCanonical)
{
    EXPECT_EQ(Locale(QStringLiteral("en-US")).identifier(), QStringLiteral("en_US"));
    EXPECT_EQ(Locale(QStringLiteral("en-US")), Locale(QStringLiteral("en_US")));
    EXPECT_EQ(Locale::root().identifier(), QString());
    EXPECT_EQ(Locale::posix().identifier(), QStringLiteral("en_US_POSIX"));
}

TEST(LocaleTest, LanguageCode)
{
    EXPECT_EQ(Locale(QStringLiteral("de_CH")).languageCode(), QStringLiteral("de"));
    EXPECT_EQ(Locale(QStringLiteral("sr_Latn_RS")).languageCode(), QStringLiteral("sr"));
    EXPECT_FALSE(Locale::root().languageCode());
    // A region without a language has no language code, just like the root locale.
    EXPECT_FALSE(Locale(QStringLiteral("_US")).languageCode());
}

TEST(LocaleTest, CurrentFollowsTheDefaultLocale)
{
    // Has to stay a named variable: its destructor puts the old defaults back, so a temporary
    // would undo the change before the next line.
    const testsupport::ScopedDefaultLocale german("de_AT");
    EXPECT_EQ(Locale::current().identifier(), QStringLiteral("de_AT"));
}

TEST(LocaleTest, IsoLanguageCodes)
{
    const QStringList codes = Locale::isoLanguageCodes();
    EXPECT_GT(codes.size(), 180);
    EXPECT_TRUE(codes.contains(QStringLiteral("en")));
    // A three-letter code, so the list is not limited to languages that have two letters.
    EXPECT_TRUE(codes.contains(QStringLiteral("haw")));
    EXPECT_EQ(codes.indexOf(QStringLiteral("aa")), 0);
}

TEST(LocaleTest, DisplayNamesAreNeverSubstituted)
{
    struct Case
    {
        const char *locale;
        const char *code;
        // Empty where no name is known. ICU itself answers such a lookup with the code, which a
        // caller could mistake for a name.
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"de", "de", QStringLiteral("Deutsch")},
        {"en", "fr", QStringLiteral("French")},
        {"fr", "fr", QStringLiteral("français")},
        {"en", "zz", std::nullopt},
        {"en", "und", std::nullopt},
        {"en", "", std::nullopt},
        // The root locale has no names at all.
        {"", "fr", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Locale(QString::fromLatin1(c.locale)).displayName(QString::fromLatin1(c.code)),
                  c.expected)
            << c.locale << " " << c.code;
    }
}
