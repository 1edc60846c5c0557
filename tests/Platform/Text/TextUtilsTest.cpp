/*
 * Runs Unicode text operations over strings chosen because simple per-character handling gets them
 * wrong: case mapping, normalisation, folding, splitting into user-visible characters, and
 * ordering. Case mapping and collation take a locale and change with it, whereas code point order
 * does not. Lengths and ranges are in UTF-16 units, so one visible character may span several.
 */
#include "Platform/Text/TextUtils.h"
#include "Platform/Text/Collator.h"

#include <gtest/gtest.h>

using platform::Collator;
using platform::Locale;
using platform::TextRange;
using platform::TextUtils;

TEST(TextUtilsTest, CaseMappingFollowsTheLocale)
{
    struct Case
    {
        QString text;
        const char *locale;
        bool upper;
        QString expected;
    };
    // Turkish pairs i with the dotted capital, while the root locale lowers that capital to i plus
    // a combining dot. Results may be longer than the input, as with ß becoming SS, and may depend
    // on position: the last sigma of the Greek word takes its final form.
    const Case cases[] = {
        {QStringLiteral("İSTANBUL"), "tr", false, QStringLiteral("istanbul")},
        {QStringLiteral("İSTANBUL"), "", false, QStringLiteral("i\u0307stanbul")},
        {QStringLiteral("istanbul"), "tr", true, QStringLiteral("İSTANBUL")},
        {QStringLiteral("istanbul"), "", true, QStringLiteral("ISTANBUL")},
        {QStringLiteral("straße"), "", true, QStringLiteral("STRASSE")},
        {QStringLiteral("ΟΔΟΣ"), "", false, QStringLiteral("οδος")},
        {QString(), "", true, QString()},
    };
    for (const auto &c : cases) {
        const Locale locale(QString::fromLatin1(c.locale));
        const QString result = c.upper ? TextUtils::uppercased(c.text, locale)
                                       : TextUtils::lowercased(c.text, locale);
        EXPECT_EQ(result, c.expected) << c.text.toStdString() << " " << c.locale;
    }
}

TEST(TextUtilsTest, NormalisationComposesAndKeepsComposedText)
{
    EXPECT_EQ(TextUtils::nfc(QStringLiteral("e\u0301")), QStringLiteral("é"));
    EXPECT_EQ(TextUtils::nfd(QStringLiteral("é")), QStringLiteral("e\u0301"));
    const QString composed = QStringLiteral("café");
    // Compares buffer addresses, not contents: text that is already composed must come back
    // sharing the same QString data, without a new allocation.
    EXPECT_EQ(TextUtils::nfc(composed).constData(), composed.constData()) << "copied needlessly";
}

TEST(TextUtilsTest, Folding)
{
    using F = TextUtils;
    EXPECT_EQ(F::folded(QStringLiteral("Ärger"), F::CaseInsensitive | F::DiacriticInsensitive),
              QStringLiteral("arger"));
    EXPECT_EQ(F::folded(QStringLiteral("Ärger"), F::CaseInsensitive), QStringLiteral("ärger"));
    // A plus a combining mark gives the same result as the single letter above, so equal-looking
    // inputs fold to equal strings.
    EXPECT_EQ(F::folded(QStringLiteral("A\u0308rger"), F::CaseInsensitive),
              QStringLiteral("ärger"));
    // Dropping diacritics alone leaves the capital in place.
    EXPECT_EQ(F::folded(QStringLiteral("Ärger"), F::DiacriticInsensitive), QStringLiteral("Arger"));
    // Folding can lengthen text, so offsets into the folded string need not fit the original.
    EXPECT_EQ(F::folded(QStringLiteral("Straße"), F::CaseInsensitive), QStringLiteral("strasse"));
    // The emoji is a surrogate pair and must not be split or dropped while accents are removed.
    EXPECT_EQ(F::folded(QStringLiteral("Crème \U0001F600"), F::DiacriticInsensitive),
              QStringLiteral("Creme \U0001F600"));
}

TEST(TextUtilsTest, GraphemeClusters)
{
    struct Case
    {
        QString text;
        qsizetype count;
    };
    // One cluster can be a letter with its accent, a flag made of two regional indicators, a
    // family joined by zero-width joiners, or a CR LF pair.
    const Case cases[] = {
        {QString(), 0},
        {QStringLiteral("ab"), 2},
        {QStringLiteral("e\u0301"), 1},
        {QStringLiteral("\U0001F1E9\U0001F1EA"), 1},
        {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1},
        {QStringLiteral("\r\n"), 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextUtils::graphemeCount(c.text), c.count) << c.text.toStdString();
    }
    // The flag takes two surrogate pairs, 4 units from offset 1, so the b after it starts at 5.
    const std::vector<TextRange> expected {{0, 1}, {1, 4}, {5, 1}};
    EXPECT_EQ(TextUtils::graphemeRanges(QStringLiteral("a\U0001F1E9\U0001F1EAb")), expected);
}

TEST(TextUtilsTest, CodePointOrderDiffersFromUtf16Order)
{
    const QString astral = QStringLiteral("\U0001F600");
    const QString highBmp = QStringLiteral("\uFF5E");
    // UTF-16 order looks at the first unit, and the emoji's high surrogate D83D is below FF5E. By
    // code point, 1F600 is above FF5E, so the sign flips.
    EXPECT_LT(QString::compare(astral, highBmp), 0);
    EXPECT_GT(TextUtils::compareCodePoints(astral, highBmp), 0);
    EXPECT_LT(TextUtils::compareCodePoints(QStringLiteral("B"), QStringLiteral("a")), 0);
    EXPECT_EQ(TextUtils::compareCodePoints(QStringLiteral("x"), QStringLiteral("x")), 0);
    // A string sorts before a longer one that begins with it.
    EXPECT_LT(TextUtils::compareCodePoints(QStringLiteral("x"), QStringLiteral("xy")), 0);
}

TEST(TextUtilsTest, CollationIsLocaleAware)
{
    const Collator german(Locale(QStringLiteral("de")));
    EXPECT_LT(german.compare(QStringLiteral("ä"), QStringLiteral("b")), 0);
    // By code point ä (E4) comes after b (62), the opposite of the German order just checked.
    EXPECT_GT(TextUtils::compareCodePoints(QStringLiteral("ä"), QStringLiteral("b")), 0);
    const Collator swedish(Locale(QStringLiteral("sv")));
    // Swedish treats ä as a letter of its own after z.
    EXPECT_GT(swedish.compare(QStringLiteral("ä"), QStringLiteral("z")), 0);
    // Primary strength compares base letters only, so case and accents do not count; the default
    // strength below does tell them apart.
    const Collator loose(Locale(QStringLiteral("en")), Collator::Strength::Primary);
    EXPECT_EQ(loose.compare(QStringLiteral("Resume"), QStringLiteral("résumé")), 0);
    const Collator strict(Locale(QStringLiteral("en")));
    EXPECT_NE(strict.compare(QStringLiteral("Resume"), QStringLiteral("résumé")), 0);
}
