/*
 * Checks the lookup between language names and codes in the current locale: from a name to its
 * locale, the current language's own name, and the list of all names. Each test sets the
 * process-wide default locale through a scoped object, because the provider takes no locale
 * itself. A name that is not found gives "en", and a locale without names gives an empty list.
 */
#include "Quillary/Foundation/LanguagesProvider.h"

#include "Platform/Text/TextUtils.h"
#include "tests/Platform/Text/ScopedDefaultLocale.h"

#include <gtest/gtest.h>

using platform::Locale;
using quillary::LanguagesProvider;
using testsupport::ScopedDefaultLocale;

TEST(LanguagesProviderTest, LocaleForNamesOfTheCurrentLocaleInAnyLetterCase)
{
    struct Case
    {
        const char *current;
        QString name;
        const char *expected;
    };
    const Case cases[] = {
        {"de_DE", QStringLiteral("Deutsch"), "de"},
        {"de_DE", QStringLiteral("DEUTSCH"), "de"},
        {"de_DE", QStringLiteral("deutsch"), "de"},
        {"de_DE", QStringLiteral("FRANZÖSISCH"), "fr"},
        {"fr_FR", QStringLiteral("Français"), "fr"},
        // Decomposed "ç" is canonically equivalent to the composed one.
        {"fr_FR", QStringLiteral("franc\u0327ais"), "fr"},
        {"en_US", QStringLiteral("japanese"), "ja"},
        // Empty, unknown and blank-padded names give "en".
        {"de_DE", QString(), "en"},
        {"de_DE", QStringLiteral("Nonexistentish"), "en"},
        {"de_DE", QStringLiteral(" Deutsch"), "en"},
        {"de_DE", QStringLiteral("Deutsch "), "en"},
        // Only the current locale's names count: the English name in a German locale gives "en".
        {"de_DE", QStringLiteral("German"), "en"},
        {"de_DE", QStringLiteral("French"), "en"},
    };
    // Made once, before any of the locales is set, so the provider has to look up the current
    // locale at each call.
    const LanguagesProvider provider;
    for (const auto &c : cases) {
        // Lives for one pass of the loop, so each case starts from the restored default.
        const ScopedDefaultLocale current(c.current);
        EXPECT_EQ(provider.locale(c.name).identifier(), QString::fromLatin1(c.expected))
            << c.current << " " << c.name.toStdString();
    }
}

TEST(LanguagesProviderTest, CurrentLanguageName)
{
    struct Case
    {
        const char *current;
        QString expected;
    };
    // Only the language is named, not the region: "de_AT" gives "Deutsch". Letter case stays as
    // the locale writes it, hence the small "f" in French.
    const Case cases[] = {
        {"de_AT", QStringLiteral("Deutsch")},
        {"fr_CA", QStringLiteral("français")},
        {"en_US_POSIX", QStringLiteral("English")},
        // The root locale has no language and no names: the built-in fallback.
        {"", QStringLiteral("English")},
    };
    const LanguagesProvider provider;
    for (const auto &c : cases) {
        const ScopedDefaultLocale current(c.current);
        EXPECT_EQ(provider.currentLanguageName(), c.expected) << c.current;
    }
}

TEST(LanguagesProviderTest, AllNamesAreSortedByCodePointCapitalsFirst)
{
    const ScopedDefaultLocale french("fr_FR");
    const QStringList names = LanguagesProvider().allLanguageNames();
    // Guards the loops below, which would pass without checking anything on an empty list.
    ASSERT_GT(names.size(), 100);
    EXPECT_TRUE(names.contains(QStringLiteral("allemand")));
    for (qsizetype i = 1; i < names.size(); ++i) {
        // Both names are brought to composed form first, so the order does not depend on how
        // accents are stored. Equal neighbours are allowed because duplicates are kept.
        EXPECT_LE(platform::TextUtils::compareCodePoints(platform::TextUtils::nfc(names[i - 1]),
                                                         platform::TextUtils::nfc(names[i])),
                  0)
            << names[i - 1].toStdString() << " / " << names[i].toStdString();
    }
    // French names are mostly small letters; the few with a capital come first.
    qsizetype lastCapital = -1;
    // Starts past the end, and lastCapital before the beginning, so that any index found replaces
    // them.
    qsizetype firstSmall = names.size();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A first character that is neither capital nor small moves neither mark.
        if (names[i].at(0).isUpper()) {
            lastCapital = i;
        } else if (names[i].at(0).isLower()) {
            firstSmall = std::min(firstSmall, i);
        }
    }
    // Without a capital the mark would stay at -1 and the comparison below would hold for any
    // order.
    ASSERT_GE(lastCapital, 0);
    // The last capital before the first small letter means that the two groups do not mix.
    EXPECT_LT(lastCapital, firstSmall);
}

TEST(LanguagesProviderTest, DuplicateNamesAreKeptAndCodesWithoutNamesSkipped)
{
    // In Fulah written in Adlam, Akan, Fanti and Twi share one name, and names lie above U+FFFF.
    const ScopedDefaultLocale adlam("ff_Adlm");
    const QStringList names = LanguagesProvider().allLanguageNames();
    // Asks the locale for the shared name, so the test need not spell it in Adlam. The count of 3
    // then stands for the three codes that have it.
    const auto akan = Locale(QStringLiteral("ff_Adlm")).displayName(QStringLiteral("ak"));
    ASSERT_TRUE(akan);
    EXPECT_EQ(names.count(*akan), 3);
    // Even with duplicates kept there are fewer names than codes, so some codes were left out.
    EXPECT_LT(names.size(), Locale::isoLanguageCodes().size());
    for (const QString &name : names) {
        EXPECT_FALSE(Locale::isoLanguageCodes().contains(name)) << "a code shown as its own name";
    }
}

TEST(LanguagesProviderTest, NoNamesAtAllGiveEnAndAnEmptyList)
{
    const ScopedDefaultLocale root("");
    const LanguagesProvider provider;
    EXPECT_TRUE(provider.allLanguageNames().isEmpty());
    // Here "en" is the fallback and not a match, as this locale has no name to compare with.
    EXPECT_EQ(provider.locale(QStringLiteral("English")).identifier(), QStringLiteral("en"));
}
