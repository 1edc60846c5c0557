/*
 * Checks AesCbc::crypt against published NIST vectors and the openssl command line tool, and then
 * with keys, IVs and inputs it has to reject. The vector tests compare raw blocks first and then
 * reuse the same table to show what padding adds behind them. The comparison with the tool covers
 * lengths the table lacks, such as empty and partial blocks, and is skipped where the tool is
 * missing. Key and IV are passed to each crypt call, so the tests share only constants.
 */
#include "Platform/Crypto/AesCbc.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using platform::AesCbc;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// NIST SP 800-38A, F.2.1 and F.2.5: four blocks under one IV, without padding.
struct NistVector
{
    const char *name;
    // The length of the key alone picks the cipher: crypt has no argument for it, so 32 digits (16
    // bytes) mean AES-128 and 64 digits (32 bytes) AES-256.
    const char *key;
    const char *cipherText;
};

const char *const nistIv = "000102030405060708090a0b0c0d0e0f";
// Lowercase matters here and in the table, because the tests compare these strings with toHex(),
// which writes lowercase digits. The 128 digits are 64 bytes, four blocks of 16.
const char *const nistPlainText = "6bc1bee22e409f96e93d7e117393172a"
                                  "ae2d8a571e03ac9c9eb76fac45af8e51"
                                  "30c81c46a35ce411e5fbc1191a0a52ef"
                                  "f69f2445df4f9b17ad2b417be66c3710";

const NistVector nistVectors[] = {
    {"CBC-AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d"
     "5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e22229516"
     "3ff1caa1681fac09120eca307586e1a7"},
    {"CBC-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
     "9cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461"
     "b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

} // namespace

TEST(AesCbcTest, RawBlocksMatchNistVectorsBothWays)
{
    for (const auto &vector : nistVectors) {
        SCOPED_TRACE(vector.name);
        const auto encrypted
            = AesCbc::crypt(AesCbc::Operation::encrypt, hex(vector.key), hex(nistIv),
                            hex(nistPlainText), AesCbc::Padding::none);
        ASSERT_TRUE(encrypted.ok());
        EXPECT_EQ(encrypted.data.toHex(), QByteArray(vector.cipherText));
        const auto decrypted
            = AesCbc::crypt(AesCbc::Operation::decrypt, hex(vector.key), hex(nistIv),
                            hex(vector.cipherText), AesCbc::Padding::none);
        ASSERT_TRUE(decrypted.ok());
        EXPECT_EQ(decrypted.data.toHex(), QByteArray(nistPlainText));
    }
}

TEST(AesCbcTest, PaddedOutputIsTheNistCipherTextPlusOnePadBlock)
{
    for (const auto &vector : nistVectors) {
        SCOPED_TRACE(vector.name);
        const auto encrypted = AesCbc::crypt(AesCbc::Operation::encrypt, hex(vector.key),
                                             hex(nistIv), hex(nistPlainText));
        ASSERT_TRUE(encrypted.ok());
        // 64 bytes are an exact multiple of 16, and PKCS#7 then adds a full block: 64 + 16 = 80.
        ASSERT_EQ(encrypted.data.size(), 64 + AesCbc::blockSize);
        // In CBC a cipher block depends only on the blocks up to its own, so padding at the end
        // leaves the first 64 bytes as in the table.
        EXPECT_EQ(encrypted.data.first(64).toHex(), QByteArray(vector.cipherText));

        // The last block is sixteen bytes of 0x10 chained on the last cipher block.
        const auto padBlock = AesCbc::crypt(AesCbc::Operation::decrypt, hex(vector.key),
                                            encrypted.data.sliced(48, 16), encrypted.data.last(16),
                                            AesCbc::Padding::none);
        // Bytes 48 to 63 serve as the IV because CBC decryption XORs each block with the cipher
        // block before it. Padding::none keeps the pad bytes in the result, where pkcs7 would
        // strip them.
        ASSERT_TRUE(padBlock.ok());
        EXPECT_EQ(padBlock.data, QByteArray(16, '\x10'));

        const auto decrypted = AesCbc::crypt(AesCbc::Operation::decrypt, hex(vector.key),
                                             hex(nistIv), encrypted.data);
        ASSERT_TRUE(decrypted.ok());
        EXPECT_EQ(decrypted.data.toHex(), QByteArray(nistPlainText));
    }
}

TEST(AesCbcTest, AgreesWithTheOpensslCommandLine)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        GTEST_SKIP() << "the openssl command line tool is not installed";
    }
    const QByteArray iv = hex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
    const QByteArray keys[] = {hex("000102030405060708090a0b0c0d0e0f"),
                               hex("000102030405060708090a0b0c0d0e0f"
                                   "101112131415161718191a1b1c1d1e1f")};
    // The lengths 0, 1, 15, 16 and 17 surround the block boundary: up to 15 bytes pad to one block
    // of 16, while 16 and 17 bytes both pad to 32.
    const QByteArray inputs[] = {QByteArray(),
                                 QByteArray("a"),
                                 QByteArray(15, 'x'),
                                 QByteArray(16, 'y'),
                                 QByteArray(17, 'z'),
                                 QByteArray("snippet payload \xc3\xa4\xe2\x82\xac with UTF-8 and a "
                                            "length that is not a block multiple")};
    for (const auto &key : keys) {
        for (const auto &input : inputs) {
            SCOPED_TRACE(QStringLiteral("key %1 bytes, input %2 bytes")
                             .arg(key.size())
                             .arg(input.size())
                             .toStdString());
            QProcess process;
            // Given -K and -iv, enc uses the key as it is and writes no salt header, so its output
            // is the bare cipher text. PKCS#7 padding is its default.
            process.start(
                openssl,
                {QStringLiteral("enc"),
                 key.size() == 16 ? QStringLiteral("-aes-128-cbc") : QStringLiteral("-aes-256-cbc"),
                 QStringLiteral("-K"), QString::fromLatin1(key.toHex()), QStringLiteral("-iv"),
                 QString::fromLatin1(iv.toHex())});
            ASSERT_TRUE(process.waitForStarted());
            process.write(input);
            // enc reads until end of file; without the close it would wait for more input and
            // waitForFinished would time out.
            process.closeWriteChannel();
            ASSERT_TRUE(process.waitForFinished());
            ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
            const QByteArray expected = process.readAllStandardOutput();

            const auto encrypted = AesCbc::crypt(AesCbc::Operation::encrypt, key, iv, input);
            ASSERT_TRUE(encrypted.ok());
            EXPECT_EQ(encrypted.data.toHex(), expected.toHex());
            const auto decrypted = AesCbc::crypt(AesCbc::Operation::decrypt, key, iv, expected);
            ASSERT_TRUE(decrypted.ok());
            EXPECT_EQ(decrypted.data, input);
        }
    }
}

TEST(AesCbcTest, RefusesKeysAndIvsOfOtherLengths)
{
    const QByteArray iv(16, 'i');
    // 24 bytes would be a valid AES-192 key, yet it has to be refused like the other lengths.
    for (const int length : {0, 15, 17, 24, 31, 33}) {
        SCOPED_TRACE(length);
        const auto result
            = AesCbc::crypt(AesCbc::Operation::encrypt, QByteArray(length, 'k'), iv, "data");
        EXPECT_NE(result.status, 0);
        EXPECT_TRUE(result.data.isEmpty());
    }
    for (const int length : {0, 15, 17, 32}) {
        SCOPED_TRACE(length);
        const auto result = AesCbc::crypt(AesCbc::Operation::encrypt, QByteArray(16, 'k'),
                                          QByteArray(length, 'i'), "data");
        EXPECT_NE(result.status, 0);
    }
}

TEST(AesCbcTest, ReportsNonZeroStatusForInputTheCipherCannotTake)
{
    const QByteArray key(32, 'k');
    const QByteArray iv(16, 'i');
    const QByteArray wellFormed = AesCbc::crypt(AesCbc::Operation::encrypt, key, iv, "hello").data;
    QByteArray wrongPadding = wellFormed;
    // XOR with a non-zero value is sure to change the byte. The altered block then decrypts to
    // unrelated bytes, the same ones in every run, since key and IV are fixed.
    wrongPadding[wrongPadding.size() - 1] = char(wrongPadding.back() ^ 0x5a);

    struct Case
    {
        const char *name;
        AesCbc::Operation operation;
        QByteArray input;
        AesCbc::Padding padding;
    };
    // Padded cipher text is at least one block even for empty plain text, so nothing at all cannot
    // be valid. Raw mode does not fill up the last 20 - 16 = 4 bytes.
    const Case cases[] = {
        {"decrypt 15 bytes", AesCbc::Operation::decrypt, QByteArray(15, 'c'),
         AesCbc::Padding::pkcs7},
        {"decrypt 17 bytes", AesCbc::Operation::decrypt, wellFormed + 'c', AesCbc::Padding::pkcs7},
        {"decrypt nothing", AesCbc::Operation::decrypt, QByteArray(), AesCbc::Padding::pkcs7},
        {"decrypt wrong padding", AesCbc::Operation::decrypt, wrongPadding, AesCbc::Padding::pkcs7},
        {"raw encrypt of a partial block", AesCbc::Operation::encrypt, QByteArray(20, 'p'),
         AesCbc::Padding::none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = AesCbc::crypt(c.operation, key, iv, c.input, c.padding);
        EXPECT_NE(result.status, 0);
        EXPECT_TRUE(result.data.isEmpty());
    }
    // A failure leaves nothing behind that spoils the next call.
    EXPECT_TRUE(AesCbc::crypt(AesCbc::Operation::decrypt, key, iv, wellFormed).ok());
}
