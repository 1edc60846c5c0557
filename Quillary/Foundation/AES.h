#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillary {

// Encrypts or decrypts one whole buffer with AES-CBC and PKCS#7 padding. The format has to stay
// exactly this so that payloads written by other clients of the same links remain readable: no
// IV prefix and no authentication tag; the caller owns the key and the IV.
class AES
{
public:
    // The numbers are the ones the other clients use for the two directions.
    enum class Operation : int { encrypt = 0, decrypt = 1 };

    // The key's UTF-8 bytes must be 16 bytes (AES-128) or 32 bytes (AES-256) and the IV's 16 bytes;
    // otherwise no helper is made and "Failed to set a key." or "Failed to set an initial
    // vector." is written to standard output (only the key's when both are wrong).
    static std::optional<AES> create(const QString &key, const QString &iv);

    // None for no input, without touching the cipher. On a cipher failure (a length that is not a
    // whole number of blocks, a wrong padding) writes "Failed to crypt data. Status <n>" to
    // standard output and gives none.
    std::optional<QByteArray> crypt(const std::optional<QByteArray> &data,
                                    Operation operation) const;

    const QByteArray &key() const { return m_key; }
    const QByteArray &iv() const { return m_iv; }

private:
    AES(QByteArray key, QByteArray iv);

    QByteArray m_key;
    QByteArray m_iv;
};

} // namespace quillary
