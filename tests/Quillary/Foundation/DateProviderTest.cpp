/*
 * Takes the provider's time between two clock readings, so no fixed time is needed, and checks
 * that it is UTC.
 */
#include "Quillary/Foundation/DateProvider.h"

#include <gtest/gtest.h>

TEST(DateProviderTest, GivesTheCurrentMomentInUtc)
{
    const quillary::DateProvider provider;
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = provider.currentDate();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
}
