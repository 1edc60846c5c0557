/*
 * Checks that image types and their uniform type identifiers map to each other, and that reading
 * an identifier cannot fail.
 */
#include "Quillary/Editor/ImageType.h"

#include <gtest/gtest.h>

using quillary::ImageType;
namespace imageType = quillary::imageType;

TEST(ImageTypeTest, IdentifiersRoundTrip)
{
    for (ImageType type : imageType::allCases()) {
        EXPECT_EQ(imageType::fromUtTypeIdentifier(imageType::utTypeIdentifier(type)), type);
    }
    EXPECT_EQ(imageType::utTypeIdentifier(ImageType::gif), QStringLiteral("com.compuserve.gif"));
}

TEST(ImageTypeTest, UnknownIdentifiersAreJpeg)
{
    EXPECT_EQ(imageType::fromUtTypeIdentifier(QStringLiteral("public.png")), ImageType::png);
    // Matching is case sensitive, so "public.PNG" is unknown and falls back to JPEG, as do an
    // empty string and nullopt.
    EXPECT_EQ(imageType::fromUtTypeIdentifier(QStringLiteral("public.PNG")), ImageType::jpeg);
    EXPECT_EQ(imageType::fromUtTypeIdentifier(QString()), ImageType::jpeg);
    EXPECT_EQ(imageType::fromUtTypeIdentifier(std::nullopt), ImageType::jpeg);
}
