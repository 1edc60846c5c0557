/*
 * Decodes arbitrary bytes as LZFSE and aborts when the result breaks the checks on size and error
 * state, or when data that is encoded and decoded again comes back different.
 */
#include "Platform/Compression/LzfseDecoder.h"
#include "Platform/Compression/LzfseEncoder.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qsizetype limit = 4 * 1024 * 1024;

void expectRoundTrip(const QByteArray &data)
{
    const auto back = platform::LzfseDecoder::decode(platform::LzfseEncoder::encode(data), limit);
    if (!back.ok() || back.data != data) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // The array borrows the bytes without copying, so it must not outlive this call.
    const QByteArray input
        = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const platform::LzfseDecoder::Result result = platform::LzfseDecoder::decode(input, limit);
    if (result.ok()) {
        if (result.data.size() > limit) {
            std::abort();
        }
        expectRoundTrip(result.data);
    } else if (!result.data.isEmpty() || result.errorOffset > input.size()) {
        std::abort();
    }
    // Up to 64 KiB, the raw input is also encoded, even when it did not decode.
    if (size <= 65536) {
        expectRoundTrip(input);
    }
    return 0;
}
