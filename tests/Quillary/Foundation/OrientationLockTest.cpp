/*
 * Checks that locking stores the mask in the global orientationLock and that restoring all brings
 * back its initial value, 30.
 */
#include "Quillary/Foundation/OrientationLock.h"

#include <gtest/gtest.h>

using namespace quillary;

TEST(OrientationLockTest, StoresTheLockedMaskUntilAllIsRestored)
{
    EXPECT_EQ(unsigned(orientationLock), 30u);
    lockOrientation(InterfaceOrientationMask::portrait, InterfaceOrientation::portrait);
    EXPECT_EQ(orientationLock, InterfaceOrientationMask::portrait);
    EXPECT_EQ(unsigned(orientationLock), 2u);
    lockOrientation(InterfaceOrientationMask::all, InterfaceOrientation::unknown);
    EXPECT_EQ(unsigned(orientationLock), 30u);
}
