/*
 * Pins the text an ErrorRecord turns into: first the whole one-line description, then how single
 * QVariant values are written.
 */
#include "Platform/Analytics/ErrorRecord.h"

#include <gtest/gtest.h>

using platform::ErrorRecord;

namespace {

TEST(ErrorRecord, DescriptionNamesDomainCodeAndSortedUserInfo)
{
    // Empty user info leaves out the UserInfo part altogether, rather than printing empty braces.
    EXPECT_EQ((ErrorRecord {QStringLiteral("D"), 7, {}}).description(),
              QStringLiteral("Error Domain=D Code=7"));
    // b is given before a, yet the text lists a first; the string x y gets no quotes.
    const ErrorRecord error {
        QStringLiteral("store"),
        -2,
        {{QStringLiteral("b"), 5}, {QStringLiteral("a"), QStringLiteral("x y")}}};
    EXPECT_EQ(error.description(),
              QStringLiteral("Error Domain=store Code=-2 UserInfo={a=x y, b=5}"));
}

TEST(ErrorRecord, DescribesValuesOfEveryKind)
{
    EXPECT_EQ(ErrorRecord::describe(QVariant()), QStringLiteral("nil"));
    EXPECT_EQ(ErrorRecord::describe(true), QStringLiteral("true"));
    EXPECT_EQ(ErrorRecord::describe(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(ErrorRecord::describe(QVariantList {1, QStringLiteral("a")}),
              QStringLiteral("[1, a]"));
    EXPECT_EQ(ErrorRecord::describe(QVariantMap {{QStringLiteral("k"), QStringLiteral("v")}}),
              QStringLiteral("[k: v]"));
}

} // namespace
