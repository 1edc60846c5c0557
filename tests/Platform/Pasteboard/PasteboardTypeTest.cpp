/*
 * Pins the table between pasteboard identifiers and MIME types in both directions, including names
 * that must find no match.
 */
#include "Platform/Pasteboard/PasteboardType.h"

#include <gtest/gtest.h>

using platform::PasteboardType;

TEST(PasteboardTypeTest, MapsEachIdentifierToItsMimeTypesAndBack)
{
    struct Case
    {
        QString identifier;
        QStringList mimeTypes;
    };
    const Case cases[] = {
        {QStringLiteral("public.utf8-plain-text"),
         {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}},
        {QStringLiteral("public.html"), {QStringLiteral("text/html")}},
        {QStringLiteral("public.rtf"),
         {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}},
        {QStringLiteral("com.apple.flat-rtfd"),
         {QStringLiteral("application/x-quillary-flat-rtfd")}},
        {QStringLiteral("public.png"), {QStringLiteral("image/png")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        EXPECT_EQ(PasteboardType::mimeTypes(c.identifier), c.mimeTypes);
        // The way back is many to one: text/rtf and application/rtf both lead to public.rtf.
        for (const auto &mimeType : c.mimeTypes) {
            EXPECT_EQ(PasteboardType::identifier(mimeType), c.identifier);
        }
    }
    // Upper and lower case make no difference when a MIME type is looked up.
    EXPECT_EQ(PasteboardType::identifier(QStringLiteral("Text/HTML")), PasteboardType::html());
}

TEST(PasteboardTypeTest, UnknownNamesMapToNothing)
{
    EXPECT_TRUE(PasteboardType::mimeTypes(QStringLiteral("public.jpeg")).isEmpty());
    EXPECT_FALSE(PasteboardType::identifier(QStringLiteral("image/gif")));
    // The charset parameter takes part in the match: utf-8 is in the table above, while latin1 is
    // refused instead of falling back to the bare text/plain entry.
    EXPECT_FALSE(PasteboardType::identifier(QStringLiteral("text/plain;charset=latin1")));
}
