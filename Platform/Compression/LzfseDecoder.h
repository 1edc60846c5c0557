#pragma once

#include <QByteArray>

namespace platform {

// Decodes a whole LZFSE stream held in memory: raw, LZVN and LZFSE (v1 and v2 header) blocks in
// any order, up to and including the end-of-stream block. Compressed data often comes from other
// machines, so every header field, frequency table, length and distance is checked before it is
// used, nothing is read outside `input`, and the output never grows past `outputLimit` bytes; a
// stream that would exceed it fails with `Error::outputLimit` instead of being cut short.
class LzfseDecoder
{
public:
    enum class Error {
        none,
        truncated, // the input ends before the end-of-stream block (or inside a block)
        unknownBlock, // a block starts with a magic number that is not one of the five
        invalidHeader, // a count, size or initial state out of range, or a malformed v2 table
        invalidTable, // a frequency table that overflows its states or cannot decode its stream
        invalidPayload, // an instruction or bit stream that does not decode within its block
        invalidDistance, // a match reaching before the start of the output, or distance 0
        sizeMismatch, // a block produced a different number of bytes than its header declares
        outputLimit, // the output would grow past the caller's limit
    };

    struct Result
    {
        QByteArray data; // empty unless ok()
        Error error = Error::none;
        qsizetype errorOffset = 0; // where in the input the failing block starts

        bool ok() const { return error == Error::none; }
    };

    // Bytes after the end-of-stream block are not part of the stream and are ignored.
    static Result decode(const QByteArray &input, qsizetype outputLimit);

    static const char *describe(Error error);
};

} // namespace platform
