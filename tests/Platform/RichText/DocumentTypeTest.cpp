/*
 * Writes attributed text to bytes with data() and reads it back with fromData() for the RTF, RTFD,
 * HTML and plain types. The round trip compares text only, while the other tests check that bytes
 * of a wrong type or encoding give no value. That missing value is what lets a caller try one
 * format after another.
 */
#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/Base64.h"

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

using platform::AttributedString;
using platform::Base64;
using platform::DocumentType;
using platform::TextAttachment;

TEST(DocumentTypeTest, EveryTypeRoundTripsTheText)
{
    TextAttachment png;
    png.contents = "PNG";
    png.fileType = TextAttachment::pngType;
    const AttributedString text
        = AttributedString(QStringLiteral("Hello, w\u00f6rld \U0001F30D\nline two "))
        + AttributedString::fromAttachment(png);
    for (const DocumentType type :
         {DocumentType::rtf, DocumentType::rtfd, DocumentType::html, DocumentType::plain}) {
        const std::optional<QByteArray> data = text.data(type);
        ASSERT_TRUE(data.has_value());
        EXPECT_FALSE(data->isEmpty());
        const std::optional<AttributedString> back = AttributedString::fromData(type, *data);
        // The number printed is the enum value, which tells which type in the loop failed.
        ASSERT_TRUE(back.has_value()) << static_cast<int>(type);
        // Plain HTML refers to images by file name, and the reader loads no files.
        const QString expected = type == DocumentType::html
            ? QString(text.string()).remove(QChar(TextAttachment::character))
            : text.string();
        EXPECT_EQ(back->string(), expected) << static_cast<int>(type);
    }
}

TEST(DocumentTypeTest, DataOfAnotherTypeGivesNothing)
{
    const QByteArray rtf = *AttributedString(QStringLiteral("x")).data(DocumentType::rtf);
    EXPECT_FALSE(AttributedString::fromData(DocumentType::rtf, "plain words").has_value());
    // Valid RTF is still not an RTFD container, so the two types do not stand in for each other.
    EXPECT_FALSE(AttributedString::fromData(DocumentType::rtfd, rtf).has_value());
    // 0xFF does not occur in UTF-8, and 0xC3 opens a two-byte sequence that is not finished here,
    // so neither input decodes.
    EXPECT_FALSE(AttributedString::fromData(DocumentType::plain, "\xff\xfe bad UTF-8").has_value());
    EXPECT_FALSE(AttributedString::fromData(DocumentType::html, "\xc3").has_value());
}

// The stored form of rich text is RTF, or the base64 of RTFD. An ordinary word is valid base64,
// so each step must fail visibly for the caller to fall back to the next.
TEST(DocumentTypeTest, StoredFormStepsFailVisiblyForFallback)
{
    // Decoding succeeds with the three bytes M, 0xEB and -, so the refusal has to come from the
    // RTFD reader.
    const std::optional<QByteArray> decoded = Base64::decode(QStringLiteral("Test"));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_FALSE(AttributedString::fromData(DocumentType::rtfd, *decoded).has_value());
    EXPECT_FALSE(AttributedString::fromData(DocumentType::rtf, "Test").has_value());

    const AttributedString empty;
    // An empty text and a failed read must stay distinct: one comes back as a value that is empty,
    // the other as no value.
    const std::optional<QByteArray> rtf = empty.data(DocumentType::rtf);
    ASSERT_TRUE(rtf.has_value());
    EXPECT_FALSE(rtf->isEmpty()) << "even an empty text serialises to a document";
    const std::optional<AttributedString> back
        = AttributedString::fromData(DocumentType::rtf, *rtf);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->isEmpty());
}
