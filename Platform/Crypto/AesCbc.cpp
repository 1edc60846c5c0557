#include "Platform/Crypto/AesCbc.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/evperr.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// Takes the oldest queued error off this thread's error queue and clears the rest, so a
// failure never leaks into the next call.
int takeLibraryStatus()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    const int reason = ERR_GET_REASON(code);
    return reason != 0 ? reason : -1;
}

AesCbc::Result failure(int status)
{
    return AesCbc::Result {QByteArray(), status};
}

// The cipher call takes an int length; larger buffers go through in slices of whole blocks.
constexpr qsizetype maxSlice = qsizetype(1) << 30;

} // namespace

AesCbc::Result AesCbc::crypt(Operation operation, const QByteArray &key, const QByteArray &iv,
                             const QByteArray &input, Padding padding)
{
    // Checked here rather than left to the library, so a wrong length is refused before any key
    // material is handed over; the reason codes are the library's own for these mistakes.
    if (!isValidKeyLength(key.size())) {
        return failure(EVP_R_INVALID_KEY_LENGTH);
    }
    if (iv.size() != blockSize) {
        return failure(EVP_R_INVALID_IV_LENGTH);
    }
    const EVP_CIPHER *cipher = key.size() == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    ERR_clear_error();
    if (!context
        || EVP_CipherInit_ex(context.get(), cipher, nullptr,
                             reinterpret_cast<const unsigned char *>(key.constData()),
                             reinterpret_cast<const unsigned char *>(iv.constData()),
                             operation == Operation::encrypt ? 1 : 0)
            != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), padding == Padding::pkcs7 ? 1 : 0) != 1) {
        return failure(takeLibraryStatus());
    }

    // Sized once: padding adds at most one block, so neither the slices nor the final block ever
    // need more room.
    QByteArray output(input.size() + blockSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    const auto *in = reinterpret_cast<const unsigned char *>(input.constData());
    qsizetype written = 0;
    for (qsizetype offset = 0; offset < input.size(); offset += maxSlice) {
        const int slice = static_cast<int>(std::min(maxSlice, input.size() - offset));
        int sliceWritten = 0;
        if (EVP_CipherUpdate(context.get(), out + written, &sliceWritten, in + offset, slice)
            != 1) {
            return failure(takeLibraryStatus());
        }
        written += sliceWritten;
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        return failure(takeLibraryStatus());
    }
    written += finalWritten;
    output.truncate(written);
    return Result {output, 0};
}

} // namespace platform
