/*
 * Checks trimming, white space classification, random strings and the decoding of stored rich
 * text. The first group compares results with fixed tables and draws from the random generator to
 * test length, alphabet and spread. The second group builds one styled sample, serialises it as
 * RTF or RTFD, hands it to the decoder as a string and compares what comes back. RTF travels as
 * its own source text and RTFD as base64, so the decoder has to tell them from plain text by
 * content alone.
 */
#include "Quillary/Foundation/StringExtensions.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quillary::isWhitespaceOrNewline;
using quillary::randomString;
using quillary::trimmedNonEmpty;

namespace {

TEST(StringExtensionsTest, TrimmedNonEmpty)
{
    struct Case
    {
        QString input;
        std::optional<QString> expected;
    };
    // nullopt stands for nothing left after trimming, so empty and all-blank input give the same
    // result. Trimming touches the ends alone: the two newlines inside "a\n\nb" stay.
    const Case cases[] = {
        {u""_s, std::nullopt},
        {u" \t\n\r\v\f"_s, std::nullopt},
        {u"  a b \n"_s, u"a b"_s},
        {u"\u00A0\u2003x\u3000\u2028\u2029\u0085"_s, u"x"_s},
        {u"\u1680\u202F\u205Fin side\u200A"_s, u"in side"_s},
        {u"a\n\nb"_s, u"a\n\nb"_s},
        // Format characters are content, not white space.
        {u"\u200Bx"_s, u"\u200Bx"_s},
        {u"\uFEFF"_s, u"\uFEFF"_s},
        {u" 😀 "_s, u"😀"_s},
    };
    for (const Case &c : cases) {
        // Printed as UTF-8 hex because blanks and format characters would be invisible in a
        // failure message.
        EXPECT_EQ(trimmedNonEmpty(c.input), c.expected) << qPrintable(c.input.toUtf8().toHex());
    }
}

TEST(StringExtensionsTest, WhiteSpaceSetIsExactlyTheSeparatorsAndLineControls)
{
    QList<char32_t> members;
    // Walks the whole Basic Multilingual Plane, so an extra member fails as surely as a missing
    // one. The loop rises, so members comes out in the same order as the expected list.
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (isWhitespaceOrNewline(c)) {
            members << c;
        }
    }
    const QList<char32_t> expected {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                                    0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                    0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                    0x2029, 0x202F, 0x205F, 0x3000};
    EXPECT_EQ(members, expected);
}

TEST(StringExtensionsTest, RandomStringLengthAndAlphabet)
{
    EXPECT_EQ(randomString(0), QString());
    EXPECT_EQ(randomString(-5), QString());
    const QString alphabet = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s;
    for (const qsizetype length : {10, 14, 16}) {
        for (int round = 0; round < 50; ++round) {
            const QString value = randomString(length);
            ASSERT_EQ(value.size(), length);
            for (const QChar c : value) {
                ASSERT_TRUE(alphabet.contains(c)) << qPrintable(value);
            }
        }
    }
}

TEST(StringExtensionsTest, RandomStringCoversTheAlphabetEvenly)
{
    // 62 000 draws: each character is expected 1000 times; a bias of the modulo kind or a stuck
    // generator would show far outside these bounds.
    QHash<QChar, int> counts;
    const QString value = randomString(62000);
    for (const QChar c : value) {
        ++counts[c];
    }
    // A character that was never drawn has no entry and would escape the loop below; this size
    // check is what catches it.
    EXPECT_EQ(counts.size(), 62);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        EXPECT_GT(it.value(), 800) << QString(it.key()).toStdString();
        EXPECT_LT(it.value(), 1200) << QString(it.key()).toStdString();
    }
    EXPECT_NE(randomString(16), randomString(16));
}

} // namespace

namespace {

using platform::AttributedString;
using platform::DocumentType;

// "Hello " fills positions 0 to 5 and the bold part starts at 6, which is why the tests probe 0
// for plain and 7 for bold. The emoji takes two UTF-16 units, so the round trip covers surrogate
// pairs too.
AttributedString richSample()
{
    platform::TextAttributes bold;
    bold.bold = true;
    AttributedString text(u"Hello "_s);
    text.append(u"wörld 😀"_s, bold);
    return text;
}

TEST(DecodeRichTextTest, ReadsRtfSource)
{
    const auto rtf = richSample().data(DocumentType::rtf);
    ASSERT_TRUE(rtf.has_value());
    const auto decoded = quillary::decodeRichText(QString::fromUtf8(*rtf));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->string(), u"Hello wörld 😀"_s);
    EXPECT_TRUE(decoded->attributes(7).bold);
    EXPECT_FALSE(decoded->attributes(0).bold);
}

TEST(DecodeRichTextTest, ReadsBase64OfRtfdWithItsImages)
{
    platform::TextAttachment image;
    // The 26 bytes are the literal's 25 characters and its terminating zero, so the final
    // comparison covers a zero byte as well.
    image.contents = QByteArray("\x89PNG\r\n\x1a\n-not-really-a-png", 26);
    image.fileType = u"public.png"_s;
    image.fileName = u"dot.png"_s;
    AttributedString text = richSample();
    text.append(AttributedString::fromAttachment(image));
    const auto rtfd = text.data(DocumentType::rtfd);
    ASSERT_TRUE(rtfd.has_value());

    const auto decoded = quillary::decodeRichText(QString::fromLatin1(rtfd->toBase64()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->string(), text.string());
    ASSERT_EQ(decoded->attachments().size(), 1u);
    EXPECT_EQ(decoded->attachments().front().attachment.contents, image.contents);
}

TEST(DecodeRichTextTest, TextThatIsNeitherStaysAsPlainText)
{
    // "Test" and "abcd" are valid base64 but no container; the others are not base64 at all.
    for (const QString &stored : {u"Test"_s, u"abcd"_s, u"Hello world"_s, u"{\\rtf1 broken"_s,
                                  u"line one\nline two"_s, QString()}) {
        const auto decoded = quillary::decodeRichText(stored);
        // Text that is no container comes back as itself rather than as nullopt, and the empty
        // string counts as such text.
        ASSERT_TRUE(decoded.has_value()) << qPrintable(stored);
        if (stored.startsWith(u"{\\rtf"_s)) {
            // What a broken document still holds is kept by the reader.
            EXPECT_TRUE(decoded->string().contains(u"broken"_s));
            continue;
        }
        EXPECT_EQ(decoded->string(), stored);
        EXPECT_FALSE(decoded->attributes(0).bold);
    }
}

} // namespace
