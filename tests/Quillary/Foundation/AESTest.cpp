/*
 * Checks the AES wrapper through its public calls: creating it from a key and an initial vector
 * given as text, then encrypting and decrypting byte arrays. A failure shows as an empty optional
 * and, where there was input, one line on standard output, so the tests capture that output around
 * the call and check both. The tests share nothing but the constant keys and the vector.
 */
#include "Quillary/Foundation/AES.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using quillary::AES;

namespace {

struct Made
{
    std::optional<AES> aes;
    std::string output;
};

// The capture has to start before create, which prints while it checks its arguments;
// GetCapturedStdout ends it. GoogleTest allows one capture of stdout at a time, so a test must not
// call this during its own.
Made make(const QString &key, const QString &iv)
{
    testing::internal::CaptureStdout();
    auto aes = AES::create(key, iv);
    return {std::move(aes), testing::internal::GetCapturedStdout()};
}

const QString key16 = QStringLiteral("0123456789abcdef");
const QString key32 = QStringLiteral("0123456789abcdef0123456789ABCDEF");
const QString iv16 = QStringLiteral("fedcba9876543210");

} // namespace

TEST(AESTest, ChecksKeyThenIvByTheirUtf8ByteLengths)
{
    const QString a = QStringLiteral("a");
    const QString umlaut = QString::fromUtf8("\xc3\xa4"); // two bytes in UTF-8
    // This is 16 UTF-16 units long, so a check that counted characters would accept it. It must
    // fail because half a surrogate pair has no UTF-8 form.
    const QString loneSurrogate = QString(QChar(0xd800)) + a.repeated(15);
    struct Case
    {
        const char *name;
        QString key;
        QString iv;
        std::string output;
    };
    const std::string badKey = "Failed to set a key.\n";
    const std::string badIv = "Failed to set an initial vector.\n";
    const Case cases[] = {
        {"16-byte key", key16, iv16, ""},
        {"32-byte key", key32, iv16, ""},
        {"15-byte key", a.repeated(15), iv16, badKey},
        {"17-byte key", a.repeated(17), iv16, badKey},
        {"24-byte key (no AES-192)", a.repeated(24), iv16, badKey},
        {"31-byte key", a.repeated(31), iv16, badKey},
        {"empty key", QString(), iv16, badKey},
        {"16 characters but 17 bytes", umlaut + a.repeated(15), iv16, badKey},
        {"16 two-byte characters are 32 bytes", umlaut.repeated(16), iv16, ""},
        {"key without a UTF-8 form", loneSurrogate, iv16, badKey},
        {"15-byte IV", key16, a.repeated(15), badIv},
        {"17-byte IV", key32, a.repeated(17), badIv},
        {"IV of 16 characters but 17 bytes", key16, umlaut + a.repeated(15), badIv},
        {"IV of 15 characters and 16 bytes", key16, umlaut + a.repeated(14), ""},
        {"bad key and bad IV report only the key", a.repeated(5), a.repeated(5), badKey},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = make(c.key, c.iv);
        EXPECT_EQ(made.output, c.output);
        // An empty expected output also stands for success: an object exists just when nothing was
        // printed.
        EXPECT_EQ(made.aes.has_value(), c.output.empty());
        if (made.aes) {
            EXPECT_EQ(made.aes->key(), c.key.toUtf8());
            EXPECT_EQ(made.aes->iv(), c.iv.toUtf8());
        }
    }
}

TEST(AESTest, EncryptsWholeBlocksAndDecryptsBackExactly)
{
    for (const auto &key : {key16, key32}) {
        SCOPED_TRACE(key.size());
        const auto aes = AES::create(key, iv16);
        ASSERT_TRUE(aes);
        // Padding is added even to input that fills its blocks: 0 bytes become 16, and 16 become
        // 32.
        EXPECT_EQ(aes->crypt(QByteArray(), AES::Operation::encrypt)->size(), 16);
        EXPECT_EQ(aes->crypt(QByteArray(16, 'x'), AES::Operation::encrypt)->size(), 32);

        // The length is given because the data holds a zero byte, where a plain C string would
        // end: 19 characters and 3 bytes make 22. Seven copies are 154 bytes, no multiple of 16,
        // so decryption must also strip the padding.
        const QByteArray payload = QByteArray("compressed payload \x00\x01\xff", 22).repeated(7);
        const auto encrypted = aes->crypt(payload, AES::Operation::encrypt);
        ASSERT_TRUE(encrypted);
        EXPECT_NE(*encrypted, payload);
        EXPECT_EQ(aes->crypt(encrypted, AES::Operation::decrypt), payload);
    }
}

TEST(AESTest, ReportsACipherFailureWithItsStatusAndGivesNothing)
{
    const auto aes = AES::create(key32, iv16);
    ASSERT_TRUE(aes);
    testing::internal::CaptureStdout();
    // 15 bytes are not a whole cipher block, so decryption has to fail.
    const auto result = aes->crypt(QByteArray(15, 'c'), AES::Operation::decrypt);
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(result);
    const auto match
        = QRegularExpression(QStringLiteral("^Failed to crypt data\\. Status (-?\\d+)\\n$"))
              .match(output);
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    EXPECT_NE(match.captured(1).toInt(), 0);
}

TEST(AESTest, NoInputGivesNothingAndWritesNothing)
{
    const auto aes = AES::create(key16, iv16);
    ASSERT_TRUE(aes);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(aes->crypt(std::nullopt, AES::Operation::encrypt));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
