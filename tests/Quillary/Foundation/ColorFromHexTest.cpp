/*
 * Feeds colorFromHex strings of different lengths and compares the channels. The number of
 * characters left after trimming picks the layout, and the leading hex digits supply the value, so
 * the two can disagree.
 */
#include "Quillary/Foundation/ColorFromHex.h"

#include <gtest/gtest.h>

using quillary::colorFromHex;

TEST(ColorFromHexTest, ReadsEachFormAndFallsBackForOtherLengths)
{
    struct Case
    {
        const char *hex;
        int red, green, blue, alpha;
    };
    // Three digits are doubled: a1c gives aa, 11, cc, or 170, 17, 204. Eight put opacity first:
    // 80FF0000 is alpha 128 and red 255. Scanning stops at the first non-hex character, so "33 66
    // 99" counts as eight characters but yields only 0x33, which is blue 51 with alpha 0. With no
    // digits the value is 0, opaque for three or six characters and transparent for eight. Other
    // lengths give 1, 1, 0, 1.
    const Case cases[] = {
        {"#FFF", 255, 255, 255, 255},
        {"#a1c", 170, 17, 204, 255},
        {"#EB6137", 235, 97, 55, 255},
        {"#3266a8", 50, 102, 168, 255},
        {"  #EB6137  ", 235, 97, 55, 255},
        {"#80FF0000", 255, 0, 0, 128},
        {"FF000080", 0, 0, 128, 255},
        {"#12345", 1, 1, 0, 1},
        {"", 1, 1, 0, 1},
        {"#1234567890", 1, 1, 0, 1},
        {"#33 66 99", 0, 0, 51, 0},
        {"0x0000FF", 0, 0, 255, 0}, // eight characters: opacity first
        {"#GGG", 0, 0, 0, 255},
        {"#GGGGGG", 0, 0, 0, 255},
        {"#GGGGGGGG", 0, 0, 0, 0},
        {"(#abc)", 170, 187, 204, 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        const QColor color = colorFromHex(QString::fromUtf8(c.hex));
        EXPECT_TRUE(color.isValid());
        EXPECT_EQ(color.spec(), QColor::Rgb);
        EXPECT_EQ(color.red(), c.red);
        EXPECT_EQ(color.green(), c.green);
        EXPECT_EQ(color.blue(), c.blue);
        EXPECT_EQ(color.alpha(), c.alpha);
    }
}

TEST(ColorFromHexTest, CountsUserPerceivedCharactersAndTrimsOnlyNonAlphanumerics)
{
    // "ö" written as o + combining diaeresis is alphanumeric and one character: "ABö" has three
    // characters, scans "AB" and takes the three-character row.
    const QColor threeCharacters = colorFromHex(QString::fromUtf8("ABo\xcc\x88"));
    EXPECT_EQ(threeCharacters.red(), 0);
    EXPECT_EQ(threeCharacters.green(), 170);
    EXPECT_EQ(threeCharacters.blue(), 187);
    // The leading bullet is trimmed but ü is a letter and stays, making six characters. The scan
    // reads ABCDE, which is 0x0ABCDE. The literal is split because the hex escape would otherwise
    // swallow the letters after it.
    const QColor sixCharacters = colorFromHex(QString::fromUtf8("\xe2\x80\xa2"
                                                                "ABCDE\xc3\xbc"));
    EXPECT_EQ(sixCharacters.red(), 0x0A);
    EXPECT_EQ(sixCharacters.green(), 0xBC);
    EXPECT_EQ(sixCharacters.blue(), 0xDE);
}
