/*
 * Checks that two 32-byte requests give different bytes, that zero bytes is an empty but present
 * result, and that a negative count gives none.
 */
#include "Platform/Crypto/SecureRandom.h"

#include <gtest/gtest.h>

using platform::SecureRandom;

TEST(SecureRandomTest, GivesTheAskedNumberOfFreshBytes)
{
    const auto first = SecureRandom::bytes(32);
    const auto second = SecureRandom::bytes(32);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(SecureRandom::bytes(0), QByteArray());
}

TEST(SecureRandomTest, RefusesANegativeCount)
{
    EXPECT_FALSE(SecureRandom::bytes(-1));
}
