/*
 * Pins down the base64 text that Base64 writes and how strictly it is read back: standard
 * alphabet, full padding and no line breaks, with std::nullopt for input that strays from that
 * form.
 */
#include "Platform/RichText/Base64.h"

#include <gtest/gtest.h>

using platform::Base64;

TEST(Base64Test, EncodesPaddedWithoutLineBreaks)
{
    EXPECT_EQ(Base64::encode(""), QString());
    EXPECT_EQ(Base64::encode("f"), QStringLiteral("Zg=="));
    EXPECT_EQ(Base64::encode("fo"), QStringLiteral("Zm8="));
    EXPECT_EQ(Base64::encode("foo"), QStringLiteral("Zm9v"));
    // The bytes split into the six-bit values 62, 63, 63 and 62, which shows that + and / are used
    // and not the URL-safe - and _.
    EXPECT_EQ(Base64::encode(QByteArray("\xfb\xff\xfe", 3)), QStringLiteral("+//+"));
    const QString long64 = Base64::encode(QByteArray(300, 'x'));
    EXPECT_FALSE(long64.contains(QLatin1Char('\n')));
    // 300 bytes make 100 groups of three, each written as four characters.
    EXPECT_EQ(long64.size(), 400);
}

TEST(Base64Test, DecodesStrictly)
{
    struct Case
    {
        QString text;
        // std::nullopt means refused, which differs from the empty array that empty text decodes
        // to.
        std::optional<QByteArray> expected;
    };
    const std::vector<Case> cases = {
        {QString(), QByteArray()},
        {QStringLiteral("Zg=="), QByteArray("f")},
        {QStringLiteral("Zm8="), QByteArray("fo")},
        {QStringLiteral("Zm9vYmFy"), QByteArray("foobar")},
        {QStringLiteral("+//+"), QByteArray("\xfb\xff\xfe", 3)},
        // Ordinary words can be valid base64.
        {QStringLiteral("Test"), QByteArray("M\xeb-", 3)},
        {QStringLiteral("Zm9v\nYmFy"), std::nullopt},
        {QStringLiteral("Zm9vYmFy\n"), std::nullopt},
        {QStringLiteral("Zm9v YmFy"), std::nullopt},
        {QStringLiteral("Zg"), std::nullopt},
        {QStringLiteral("Zg="), std::nullopt},
        {QStringLiteral("Z==="), std::nullopt},
        {QStringLiteral("===="), std::nullopt},
        {QStringLiteral("Zg==Zg=="), std::nullopt},
        {QStringLiteral("Zm-v"), std::nullopt},
        {QStringLiteral("Zm_v"), std::nullopt},
        {QStringLiteral("Zm9\u00e9"), std::nullopt},
        {QStringLiteral("Hello world"), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Base64::decode(c.text), c.expected) << c.text.toStdString();
    }
    // Input given as bytes is held to the same rule on trailing line breaks.
    EXPECT_EQ(Base64::decode(QByteArray("Zm9v\r\n")), std::nullopt);
}

TEST(Base64Test, RoundTripsEveryByte)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    // Lengths 256, 255 and 254 leave 1, 0 and 2 bytes over after groups of three, so endings with
    // two, no and one padding characters are covered.
    for (int cut = 0; cut < 3; ++cut) {
        const QByteArray part = bytes.left(bytes.size() - cut);
        EXPECT_EQ(Base64::decode(Base64::encode(part)), part);
    }
}
