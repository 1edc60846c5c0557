#include "Quillary/Foundation/AES.h"

#include "Platform/Crypto/AesCbc.h"

#include <cstdio>
#include <utility>

namespace quillary {

namespace {

// The failures are console lines, not log entries: the caller reports its own error.
void writeLine(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A text with a lone surrogate has no UTF-8 form; it counts as a failed conversion rather than
// being turned into replacement bytes that were never the caller's key.
std::optional<QByteArray> utf8Bytes(const QString &text)
{
    if (!text.isValidUtf16()) {
        return std::nullopt;
    }
    return text.toUtf8();
}

} // namespace

AES::AES(QByteArray key, QByteArray iv)
    : m_key(std::move(key))
    , m_iv(std::move(iv))
{ }

std::optional<AES> AES::create(const QString &key, const QString &iv)
{
    // The lengths are the byte lengths the cipher uses; counting characters would let a
    // non-ASCII text through with a key of the wrong size.
    const auto keyBytes = utf8Bytes(key);
    if (!keyBytes || !platform::AesCbc::isValidKeyLength(keyBytes->size())) {
        writeLine("Failed to set a key.");
        return std::nullopt;
    }
    const auto ivBytes = utf8Bytes(iv);
    if (!ivBytes || ivBytes->size() != platform::AesCbc::blockSize) {
        writeLine("Failed to set an initial vector.");
        return std::nullopt;
    }
    return AES(*keyBytes, *ivBytes);
}

std::optional<QByteArray> AES::crypt(const std::optional<QByteArray> &data,
                                     Operation operation) const
{
    if (!data) {
        return std::nullopt;
    }
    const auto result = platform::AesCbc::crypt(operation == Operation::encrypt
                                                    ? platform::AesCbc::Operation::encrypt
                                                    : platform::AesCbc::Operation::decrypt,
                                                m_key, m_iv, *data);
    if (!result.ok()) {
        writeLine("Failed to crypt data. Status " + QByteArray::number(result.status));
        return std::nullopt;
    }
    return result.data;
}

} // namespace quillary
