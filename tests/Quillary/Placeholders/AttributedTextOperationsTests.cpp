/*
 * Replaces a range inside an attributed string with a link or an image and checks the text, styles
 * and attachments afterwards. The string is changed in place, and a range is a start and a length.
 * Both helpers have a fallback: a marker for a missing URL and a space for a missing image.
 */
#include "Quillary/Placeholders/AttributedTextOperations.h"

#include <gtest/gtest.h>

using namespace quillary;
using platform::AttributedString;
using platform::TextRange;

TEST(AttributedTextOperationsTest, LinkTakesTheAttributesAtTheRangeStart)
{
    platform::TextAttributes bold;
    bold.bold = true;
    AttributedString text(QStringLiteral("See "));
    text.append(QStringLiteral("{@hyperlink|Site|https://example.com@}"), bold);
    // Start 4 skips "See ", and the rest is the bold token, so position 5 below lies inside
    // "Site".
    attributedText::replaceWithLink(text, TextRange {4, text.string().size() - 4},
                                    QUrl(QStringLiteral("https://example.com")),
                                    QStringLiteral("Site"));
    EXPECT_EQ(text.string(), QStringLiteral("See Site"));
    const platform::TextAttributes link = text.attributes(5);
    EXPECT_EQ(link.link, QStringLiteral("https://example.com"));
    EXPECT_TRUE(link.underline);
    EXPECT_TRUE(link.bold);
    EXPECT_FALSE(text.attributes(0).link);

    AttributedString missing(QStringLiteral("x{@hyperlink@}"));
    // {@hyperlink@} is 13 units long and starts after the x. Without a URL the title "T" is
    // dropped as well.
    attributedText::replaceWithLink(missing, TextRange {1, 13}, std::nullopt, QStringLiteral("T"));
    EXPECT_EQ(missing.string(), QStringLiteral("x#MISSING URL#"));
    EXPECT_FALSE(missing.attributes(2).underline);
}

TEST(AttributedTextOperationsTest, ImageBecomesAPngAttachmentOrASpace)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    AttributedString text(QStringLiteral("a{@clipboard@}b"));
    attributedText::replaceWithImage(text, TextRange {1, 13}, image,
                                     platform::TextAttachment::pngType);
    // The attachment takes one position between a and b, hence 3.
    ASSERT_EQ(text.string().size(), 3);
    const auto attachments = text.attachments();
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_TRUE(attachments[0].attachment.contents.startsWith("\x89PNG"));
    EXPECT_EQ(attachments[0].attachment.fileType, platform::TextAttachment::pngType);

    AttributedString none(QStringLiteral("a{@clipboard@}b"));
    // A null image leaves a space, so the neighbouring letters do not run together.
    attributedText::replaceWithImage(none, TextRange {1, 13}, QImage(),
                                     platform::TextAttachment::pngType);
    EXPECT_EQ(none.string(), QStringLiteral("a b"));
}
