/*
 * Checks that a date text is read with one pattern and written with another in a given locale, and
 * that text the source pattern does not fit gives no value.
 */
#include "Quillary/Foundation/DateExtensions.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quillary::reformatDate;

namespace {

TEST(DateExtensionsTest, ReformatsIntoTheGivenLocale)
{
    EXPECT_EQ(reformatDate(u"2025-03-05"_s, u"yyyy-MM-dd"_s, u"dd.MM.yyyy"_s,
                           platform::Locale(u"en_US"_s)),
              u"05.03.2025"_s);
    // 5 March 2025 is a Wednesday; its name and the month's come from the locale passed in.
    EXPECT_EQ(reformatDate(u"2025-03-05"_s, u"yyyy-MM-dd"_s, u"EEEE, d MMMM yyyy"_s,
                           platform::Locale(u"de_DE"_s)),
              u"Mittwoch, 5 März 2025"_s);
    EXPECT_EQ(reformatDate(u"2025-03-05"_s, u"yyyy-MM-dd"_s, u"EEEE d MMMM"_s,
                           platform::Locale(u"fr_FR"_s)),
              u"mercredi 5 mars"_s);
}

TEST(DateExtensionsTest, TextNotMatchingTheSourceGivesNothing)
{
    const platform::Locale en(u"en_US"_s);
    // Month 13 and 30 February have the right shape but name no day.
    for (const QString &text : {u""_s, u"05.03.2025"_s, u"2025-13-01"_s, u"2025-02-30"_s,
                                u"2025-03-05 trailing"_s, u"yesterday"_s}) {
        EXPECT_EQ(reformatDate(text, u"yyyy-MM-dd"_s, u"dd.MM.yyyy"_s, en), std::nullopt)
            << qPrintable(text);
    }
}

} // namespace
