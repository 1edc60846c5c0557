#pragma once

#include <QByteArray>

namespace platform {

// AES in CBC mode over one whole buffer in a single call. The key length picks the variant: 16
// bytes for AES-128, 32 bytes for AES-256. With PKCS#7 padding the cipher text is always a whole
// number of blocks and one block longer when the plain text already is; without padding the input
// must be whole blocks (the form the published test vectors use).
class AesCbc
{
public:
    enum class Operation { encrypt, decrypt };
    enum class Padding { pkcs7, none };

    static constexpr qsizetype blockSize = 16;

    // `status` is 0 on success; otherwise it is the reason code reported by the cipher library
    // (for example a wrong final block length or a bad padding), or -1 when the library gave none,
    // and `data` is empty.
    struct Result
    {
        QByteArray data;
        int status = 0;

        bool ok() const { return status == 0; }
    };

    static bool isValidKeyLength(qsizetype bytes) { return bytes == 16 || bytes == 32; }

    static Result crypt(Operation operation, const QByteArray &key, const QByteArray &iv,
                        const QByteArray &input, Padding padding = Padding::pkcs7);
};

} // namespace platform
