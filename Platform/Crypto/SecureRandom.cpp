/*
 * Fills a buffer from OpenSSL's RAND_bytes and hands it over only when each slice succeeded, so a
 * partly filled buffer never reaches the caller.
 */
#include "Platform/Crypto/SecureRandom.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>

namespace platform {

std::optional<QByteArray> SecureRandom::bytes(qsizetype count)
{
    if (count < 0) {
        return std::nullopt;
    }
    QByteArray result(count, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(result.data());
    // RAND_bytes takes an int length, hence slices of at most INT_MAX bytes.
    for (qsizetype offset = 0; offset < count; offset += INT_MAX) {
        const int slice = static_cast<int>(std::min<qsizetype>(INT_MAX, count - offset));
        if (RAND_bytes(out + offset, slice) != 1) {
            ERR_clear_error();
            return std::nullopt;
        }
    }
    return result;
}

} // namespace platform
