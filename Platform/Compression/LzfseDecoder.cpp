/*
 * Turns a compressed stream held whole in memory into its original bytes, one block at a time.
 * decode() reads the four-byte magic of a block, checks that its sizes fit the input, and either
 * copies it or hands it to decodeLzvn() or decodeLzfse(); the latter gets a header that parseV1()
 * or parseV2() has brought into one common form. The blocks append to a single Output, which holds
 * the size limit and the history that matches copy from. Room is reserved before a block writes,
 * and the read position moves on only after the whole block has succeeded.
 */
#include "Platform/Compression/LzfseDecoder.h"

#include "Platform/Compression/LzfseFormat.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace platform {

using namespace lzfse;
using Error = LzfseDecoder::Error;

namespace {

// The decoded bytes so far, across all blocks (matches may reach into earlier blocks). Room is
// claimed before every write, so the buffer never grows past the caller's limit.
// Small copies move 16 bytes at a time and may write up to this many bytes past the end; the
// buffer keeps that much room beyond what has been reserved.
constexpr size_t copySlack = 32;

// Keeps two invariants: m_size stays at or below m_limit, and m_bytes is either empty or exactly
// copySlack bytes longer than the capacity handed out. The copying methods check nothing
// themselves, so a caller that skips reserve() writes outside the buffer.
class Output
{
public:
    explicit Output(size_t limit)
        : m_limit(limit)
    { }

    size_t size() const { return m_size; }

    // Makes room for `more` bytes after the current end, or returns false and changes nothing when
    // the limit would be passed. It does not move the end; only the copying methods do.
    bool reserve(size_t more)
    {
        // Comparing with the room left, rather than adding first, cannot overflow, because m_size
        // is at most m_limit.
        if (more > m_limit - m_size) {
            return false;
        }
        const size_t needed = m_size + more;
        const size_t capacity = m_bytes.isEmpty() ? 0 : size_t(m_bytes.size()) - copySlack;
        if (needed > capacity) {
            // Capacity at least doubles, starting from 4096, so that many small blocks don't each
            // cause a reallocation; the limit caps the doubling. A first reserve(100) under a
            // large limit gives 4096 + 32 bytes; with 100 bytes written, reserve(5000) needs 5100
            // and grows to 8192 + 32.
            const size_t grown
                = std::max(needed, std::min(m_limit, std::max<size_t>(capacity * 2, 4096)));
            m_bytes.resize(qsizetype(grown + copySlack));
            // Resizing may move the bytes, so the cached pointer has to be fetched again here.
            m_data = reinterpret_cast<uint8_t *>(m_bytes.data());
        }
        return true;
    }

    // Callers reserve() first.
    void append(const uint8_t *source, size_t count)
    {
        // A raw block of length 0 can arrive before anything was reserved, when m_data is still
        // null; memcpy must not be given a null pointer even for no bytes.
        if (count > 0) {
            std::memcpy(m_data + m_size, source, count);
            m_size += count;
        }
    }

    // As append(), from a buffer with at least 16 readable bytes after every byte copied.
    void appendWithSlack(const uint8_t *source, size_t count)
    {
        uint8_t *destination = m_data + m_size;
        // Rounds the copy up to whole 16-byte steps: a count of 20 writes 32 bytes. The 12 extra
        // bytes land in the slack or are overwritten by the next copy, since m_size grows by the
        // exact count.
        for (size_t done = 0; done < count; done += 16) {
            std::memcpy(destination + done, source + done, 16);
        }
        m_size += count;
    }

    // Copies `count` bytes from `distance` back. Callers have checked 1 <= distance <= size() and
    // reserved room. Overlapping copies repeat the pattern, as the format requires.
    void copyMatch(size_t distance, size_t count)
    {
        uint8_t *destination = m_data + m_size;
        const uint8_t *source = destination - distance;
        if (distance >= 16) {
            // Each 16-byte step reads only bytes that are already final.
            for (size_t done = 0; done < count; done += 16) {
                std::memcpy(destination + done, source + done, 16);
            }
        } else if (distance >= count) {
            // The distance is below 16 here, so a 16-byte step would read bytes not yet written.
            // As the count is no larger than the distance, source and destination don't overlap
            // and one exact copy will do.
            std::memcpy(destination, source, count);
        } else if (distance == 1) {
            std::memset(destination, *source, count);
        } else {
            // Each pass copies a whole period, which doubles what lies behind the destination.
            size_t done = 0;
            // The source stays fixed while the run behind the destination grows. With distance 3
            // and count 10 the chunks are 3, 6 and 1 bytes; the gap between source and target is
            // then 3, 6 and 12, each a multiple of 3, so the pattern stays in step.
            size_t period = distance;
            while (done < count) {
                const size_t chunk = std::min(period, count - done);
                std::memcpy(destination + done, source, chunk);
                done += chunk;
                period = done + distance;
            }
        }
        m_size += count;
    }

    QByteArray take()
    {
        // Cuts off the slack and the unused capacity. The buffer is moved out, so this has to be
        // the last call on the object.
        m_bytes.truncate(qsizetype(m_size));
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    uint8_t *m_data = nullptr;
    size_t m_size = 0;
    size_t m_limit;
};

// ---- LZVN ----

enum class Op : uint8_t {
    // The four distance kinds carry literals and a match in one instruction and differ in how the
    // distance is stored. The literal and match kinds carry just one of the two, with the count in
    // the opcode when small and in a second byte when large.
    smallDistance,
    largeDistance,
    previousDistance,
    mediumDistance,
    smallLiteral,
    largeLiteral,
    smallMatch,
    largeMatch,
    end,
    nop,
    undefined
};

// Classifies each opcode byte at compile time, so the decoder needs one lookup per instruction.
// The order of the tests matters: the exact values and the ranges by high bits come first, because
// the tests of the low three bits at the end would also match many of them. 0xA7, for example,
// ends in 7 but is a mediumDistance.
constexpr std::array<Op, 256> lzvnOps = [] {
    std::array<Op, 256> ops {};
    for (int b = 0; b < 256; ++b) {
        Op op;
        if (b == 0x06) {
            op = Op::end;
        } else if (b == 0x0E || b == 0x16) {
            op = Op::nop;
        } else if ((b >= 0x70 && b <= 0x7F) || (b >= 0xD0 && b <= 0xDF)
                   || (b < 0x40 && (b & 7) == 6)) {
            op = Op::undefined; // 1E 26 2E 36 3E and the two ranges
        } else if (b >= 0xA0 && b <= 0xBF) {
            op = Op::mediumDistance;
        } else if (b == 0xE0) {
            op = Op::largeLiteral;
        } else if (b > 0xE0 && b <= 0xEF) {
            op = Op::smallLiteral;
        } else if (b == 0xF0) {
            op = Op::largeMatch;
        } else if (b > 0xF0) {
            op = Op::smallMatch;
        } else if ((b & 7) == 7) {
            op = Op::largeDistance;
        } else if ((b & 7) == 6) {
            // Only bytes from 0x40 up get here, as the smaller ones ending in 6 were taken above.
            // This kind therefore carries at least one literal; a match without literals at the
            // previous distance uses smallMatch or largeMatch.
            op = Op::previousDistance;
        } else {
            op = Op::smallDistance;
        }
        ops[b] = op;
    }
    return ops;
}();

// Runs the instructions of one block until its end instruction. The caller must have reserved
// rawBytes in `out`; the helpers below hold the output to that amount, so a block cannot write
// beyond its declared size.
Error decodeLzvn(const uint8_t *payload, size_t size, size_t rawBytes, Output &out)
{
    const size_t goal = out.size() + rawBytes; // reserved by the caller
    size_t p = 0;
    // Starts at 0 for each block, so an instruction that reuses the distance before one was set
    // fails the distance check in match().
    size_t previous = 0;
    // Expects p to be past the opcode and its operands, at the first literal byte. It uses the
    // exact append(), since the payload may end where the input ends and leave no spare bytes to
    // read.
    auto literals = [&](size_t count) {
        if (count > size - p) {
            return Error::invalidPayload;
        }
        if (count > goal - out.size()) {
            return Error::sizeMismatch;
        }
        out.append(payload + p, count);
        p += count;
        return Error::none;
    };
    auto match = [&](size_t distance, size_t count) {
        if (distance == 0 || distance > out.size()) {
            return Error::invalidDistance;
        }
        if (count > goal - out.size()) {
            return Error::sizeMismatch;
        }
        out.copyMatch(distance, count);
        previous = distance;
        return Error::none;
    };

    while (p < size) {
        const uint8_t code = payload[p];
        const size_t left = size - p;
        size_t l = 0;
        size_t m = 0;
        size_t distance = 0;
        switch (lzvnOps[code]) {
        case Op::end:
            // The end instruction takes eight bytes and must be the last thing in the payload, so
            // both an early end and a cut-off one are rejected. The content of the seven bytes
            // after the opcode is not looked at.
            if (left != 8) {
                return Error::invalidPayload;
            }
            return out.size() == goal ? Error::none : Error::sizeMismatch;
        case Op::nop:
            ++p;
            continue;
        case Op::undefined:
            return Error::invalidPayload;
        case Op::smallLiteral:
        case Op::largeLiteral:
            if (lzvnOps[code] == Op::smallLiteral) {
                l = code & 0x0F;
                p += 1;
            } else {
                if (left < 2) {
                    return Error::invalidPayload;
                }
                // Counts up to 15 fit in the opcode, so the long form starts at 16: a second byte
                // of 4 means 20 literals, and 255 means 271.
                l = size_t(payload[p + 1]) + 16;
                p += 2;
            }
            if (Error e = literals(l); e != Error::none) {
                return e;
            }
            continue;
        case Op::smallMatch:
        case Op::largeMatch:
            if (lzvnOps[code] == Op::smallMatch) {
                m = code & 0x0F;
                p += 1;
            } else {
                if (left < 2) {
                    return Error::invalidPayload;
                }
                m = size_t(payload[p + 1]) + 16;
                p += 2;
            }
            // These carry no distance of their own and reuse the last one, even if a different
            // kind of instruction set it.
            if (Error e = match(previous, m); e != Error::none) {
                return e;
            }
            continue;
        case Op::smallDistance:
            if (left < 2) {
                return Error::invalidPayload;
            }
            // Opcode 0x4A followed by 0x10 is 01 001 010 in bits: one literal, a match of 1 + 3 =
            // 4 bytes and a distance of 2 * 256 + 16 = 528. The low three bits are at most 5 here,
            // as 6 and 7 mark other kinds.
            l = code >> 6;
            m = ((code >> 3) & 7) + 3;
            distance = size_t(code & 7) << 8 | payload[p + 1];
            p += 2;
            break;
        case Op::largeDistance:
            if (left < 3) {
                return Error::invalidPayload;
            }
            l = code >> 6;
            m = ((code >> 3) & 7) + 3;
            distance = size_t(payload[p + 1]) | size_t(payload[p + 2]) << 8;
            p += 3;
            break;
        case Op::previousDistance:
            l = code >> 6;
            m = ((code >> 3) & 7) + 3;
            distance = previous;
            p += 1;
            break;
        case Op::mediumDistance: {
            if (left < 3) {
                return Error::invalidPayload;
            }
            const size_t word = size_t(payload[p + 1]) | size_t(payload[p + 2]) << 8;
            // The match length is split: its upper three bits are in the opcode, its lower two at
            // the bottom of the word. 0xAB followed by 0x42 0x01 gives the word 322, so one
            // literal, a match of (3 * 4 + 2) + 3 = 17 bytes and a distance of 322 / 4 = 80.
            l = (code >> 3) & 3;
            m = ((size_t(code & 7) << 2) | (word & 3)) + 3;
            distance = word >> 2;
            p += 3;
            break;
        }
        }
        // The literals go first because the match may refer back to them; its distance is checked
        // against the output including these bytes.
        if (Error e = literals(l); e != Error::none) {
            return e;
        }
        if (Error e = match(distance, m); e != Error::none) {
            return e;
        }
    }
    return Error::invalidPayload; // no end instruction
}

// ---- LZFSE ----

struct LzfseHeader
{
    // Filled by either parser. The values are as stored in the block: apart from the two bit
    // fields and the v2 header size, their ranges are not checked until decodeLzfse().
    uint32_t rawBytes = 0;
    uint32_t literalCount = 0;
    uint32_t matchCount = 0;
    uint32_t literalPayloadBytes = 0;
    uint32_t lmdPayloadBytes = 0;
    int32_t literalBits = 0;
    int32_t lmdBits = 0;
    std::array<uint32_t, 4> literalState {};
    uint32_t lState = 0;
    uint32_t mState = 0;
    uint32_t dState = 0;
    std::array<uint16_t, frequencyCount> frequencies {}; // L, M, D, literal
    uint32_t headerSize = 0;
};

// Reads the header whose fields are whole 16-bit and 32-bit numbers at fixed offsets, with the
// frequencies uncompressed.
Error parseV1(const uint8_t *block, size_t available, LzfseHeader &h)
{
    if (available < v1HeaderSize) {
        return Error::truncated;
    }
    auto u16 = [&](size_t at) { return uint32_t(block[at]) | uint32_t(block[at + 1]) << 8; };
    h.headerSize = v1HeaderSize;
    h.rawBytes = loadU32(block + 4);
    // The total payload size at offset 8 is redundant; the two sizes below are what count.
    h.literalCount = loadU32(block + 12);
    h.matchCount = loadU32(block + 16);
    h.literalPayloadBytes = loadU32(block + 20);
    h.lmdPayloadBytes = loadU32(block + 24);
    h.literalBits = int32_t(loadU32(block + 28));
    for (int i = 0; i < 4; ++i) {
        h.literalState[i] = u16(32 + 2 * i);
    }
    h.lmdBits = int32_t(loadU32(block + 40));
    h.lState = u16(44);
    h.mState = u16(46);
    h.dState = u16(48);
    for (int i = 0; i < frequencyCount; ++i) {
        h.frequencies[i] = uint16_t(u16(50 + 2 * i));
    }
    // BackwardBits::start() shifts by 8 plus this value, so it must lie in -7..0. The v2 parser
    // needs no such test, because a three-bit field minus 7 cannot leave that range.
    if (h.literalBits < -7 || h.literalBits > 0 || h.lmdBits < -7 || h.lmdBits > 0) {
        return Error::invalidHeader;
    }
    return Error::none;
}

// Reads the v2 frequency table: a prefix code per value, least significant bit first.
bool readV2Frequencies(const uint8_t *bytes, size_t size, LzfseHeader &h)
{
    const uint64_t totalBits = uint64_t(size) * 8;
    uint64_t position = 0;
    auto peek = [&](int count) {
        // Bits past the end read as 0 here; the length check below rejects codes using them.
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const uint64_t at = position + uint64_t(i);
            if (at < totalBits && (bytes[at >> 3] >> (at & 7) & 1)) {
                value |= 1u << i;
            }
        }
        return value;
    };
    for (int i = 0; i < frequencyCount; ++i) {
        // The number of leading 1 bits picks the length: 2 bits for values 0 and 1, 3 for 2 and 3,
        // 5 for 4 to 7, 8 for 8 to 23, and 14 for 24 to 1047. The bits 1 1 0 1 0, first bit first,
        // read as 11, giving length 5 and value 4 + 1 = 5.
        const uint32_t bits = peek(14);
        uint32_t value;
        int length;
        if ((bits & 1) == 0) {
            length = 2;
            value = (bits >> 1) & 1;
        } else if ((bits & 2) == 0) {
            length = 3;
            value = 2 + ((bits >> 2) & 1);
        } else if ((bits & 4) == 0) {
            length = 5;
            value = 4 + ((bits >> 3) & 3);
        } else if ((bits & 8) == 0) {
            length = 8;
            value = 8 + ((bits >> 4) & 15);
        } else {
            length = 14;
            value = 24 + ((bits >> 4) & 1023);
        }
        if (position + uint64_t(length) > totalBits) {
            return false;
        }
        position += uint64_t(length);
        h.frequencies[i] = uint16_t(value);
    }
    // The table may be padded to a full byte but no further; a whole unused byte means that the
    // header size and the table disagree.
    return totalBits - position < 8;
}

// Unpacks the compact header, which holds its numbers as bit fields in three 64-bit words,
// followed by the coded frequencies. The header size covers both parts, so it is checked from
// below before the fixed part is subtracted and from above before the table is read.
Error parseV2(const uint8_t *block, size_t available, LzfseHeader &h)
{
    if (available < v2FixedHeaderSize) {
        return Error::truncated;
    }
    const uint64_t w0 = loadU64(block + 8);
    const uint64_t w1 = loadU64(block + 16);
    const uint64_t w2 = loadU64(block + 24);
    auto field = [](uint64_t word, int shift, int bits) {
        return uint32_t((word >> shift) & ((uint64_t(1) << bits) - 1));
    };
    h.rawBytes = loadU32(block + 4);
    h.literalCount = field(w0, 0, 20);
    h.literalPayloadBytes = field(w0, 20, 20);
    h.matchCount = field(w0, 40, 20);
    h.literalBits = int32_t(field(w0, 60, 3)) - 7;
    for (int i = 0; i < 4; ++i) {
        h.literalState[i] = field(w1, 10 * i, 10);
    }
    h.lmdPayloadBytes = field(w1, 40, 20);
    h.lmdBits = int32_t(field(w1, 60, 3)) - 7;
    h.headerSize = field(w2, 0, 32);
    h.lState = field(w2, 32, 10);
    h.mState = field(w2, 42, 10);
    h.dState = field(w2, 52, 10);
    if (h.headerSize < v2FixedHeaderSize) {
        return Error::invalidHeader;
    }
    if (h.headerSize > available) {
        return Error::truncated;
    }
    if (h.headerSize > v2FixedHeaderSize
        && !readV2Frequencies(block + v2FixedHeaderSize, h.headerSize - v2FixedHeaderSize, h)) {
        return Error::invalidHeader;
    }
    // With no table bits at all every frequency stays 0; the table checks reject that unless the
    // block has nothing to decode.
    return Error::none;
}

// Reads a bit string backwards, from its last bit towards its first. A 64-bit window of the
// bits just below the read position is loaded at once, so most reads are a shift and a mask.
class BackwardBits
{
public:
    // `lastByteBits` is the header's -7..0 field: how many top bits of the last byte are padding,
    // negated.
    bool start(const uint8_t *bytes, size_t size, int32_t lastByteBits)
    {
        m_bytes = bytes;
        if (size == 0) {
            m_position = 0;
            refill();
            return lastByteBits == 0;
        }
        // The position counts the bits still unread, so the next read takes those just below it.
        // Three bytes with a field of -5 start at 24 - 5 = 19, and the check below requires the
        // top five bits of the third byte to be 0.
        m_position = uint64_t(size) * 8 - uint64_t(-lastByteBits);
        refill();
        // The padding bits must be zero.
        return lastByteBits == 0 || (bytes[size - 1] >> (8 + lastByteBits)) == 0;
    }

    // count <= 32
    [[gnu::always_inline]] bool read(int count, uint32_t &value)
    {
        // The window is reloaded only when it holds fewer bits than asked for. Once the request is
        // known to fit in the string, one reload is enough: it offers at least 56 bits, or
        // everything down to bit 0.
        if (m_position < m_windowStart + uint64_t(count)) {
            if (uint64_t(count) > m_position) {
                return false; // would read before the first bit
            }
            refill();
        }
        // Right after a reload at a byte boundary the position can be 64 bits above the window's
        // start. A read of no bits would then shift by 64, which is undefined; with at least one
        // bit taken the shift is 63 at most.
        if (count == 0) {
            value = 0;
            return true;
        }
        m_position -= uint64_t(count);
        value = uint32_t((m_window >> (m_position - m_windowStart)) & ((uint64_t(1) << count) - 1));
        return true;
    }

private:
    // Loads the 8 bytes that end with the byte holding the bit below the position (fewer at the
    // start of the string), so that at least 56 bits below the position are in the window.
    void refill()
    {
        // Rounds up to the byte that holds the next bit. At position 100 this is 13, so bytes 5 to
        // 12 are loaded, the window starts at bit 40 and 60 unread bits are in it. Bits above the
        // position are old ones, which read() masks off.
        const size_t end = size_t((m_position + 7) >> 3);
        if (end >= 8) {
            m_window = loadU64(m_bytes + end - 8);
            m_windowStart = uint64_t(end - 8) * 8;
        } else {
            m_window = 0;
            for (size_t i = 0; i < end; ++i) {
                m_window |= uint64_t(m_bytes[i]) << (8 * i);
            }
            m_windowStart = 0;
        }
    }

    const uint8_t *m_bytes = nullptr;
    uint64_t m_position = 0;
    uint64_t m_window = 0;
    uint64_t m_windowStart = 0;
};

// One state of the literal decoder: being in it yields `symbol`, and the next state is `base` plus
// the next `bits` bits of the stream.
struct LiteralEntry
{
    uint16_t base;
    uint8_t bits;
    uint8_t symbol;
};

// As LiteralEntry, but the symbol stands for a range of numbers: the result is `valueBase` plus
// `extraBits` further bits from the stream.
struct ValueEntry
{
    uint32_t valueBase;
    uint16_t base;
    uint8_t bits;
    uint8_t extraBits;
};

inline constexpr uint8_t unassigned = 0xFF; // in `bits`: no symbol owns this state

// Calls assign(state, symbol, bits, base) for every assigned state. False when the frequencies sum
// past the table's size; states left over stay unassigned.
template<typename Assign>
bool buildTable(const uint16_t *frequencies, int symbols, int states, Assign assign)
{
    uint32_t total = 0;
    for (int s = 0; s < symbols; ++s) {
        total += frequencies[s];
    }
    // Callers build a table only when its stream has symbols to decode, so an empty one is as
    // unusable as one that overflows.
    if (total == 0 || total > uint32_t(states)) {
        return false;
    }
    // Needs `states` to be a power of two. The check above also bounds each frequency by `states`,
    // which keeps k below from going negative.
    const int logStates = std::countr_zero(unsigned(states));
    int position = 0;
    for (int s = 0; s < symbols; ++s) {
        const int f = frequencies[s];
        if (f == 0) {
            continue;
        }
        // A symbol owning f states must spread the whole next-state range over them, so some read
        // k bits and the rest k - 1. With 64 states and f = 5, k is 4 and j0 is 3: three states
        // read 4 bits from bases 16, 32 and 48, two read 3 bits from bases 0 and 8. Together they
        // cover 0 to 63 once, so a next state is a valid index without a check.
        const int k = logStates - (std::bit_width(unsigned(f)) - 1);
        const int j0 = ((2 * states) >> k) - f;
        for (int j = 0; j < f; ++j, ++position) {
            if (j < j0) {
                assign(position, s, k, ((f + j) << k) - states);
            } else {
                assign(position, s, k - 1, (j - j0) << (k - 1));
            }
        }
    }
    return true;
}

bool buildValueTable(const uint16_t *frequencies, int symbols, int states, const uint8_t *extraBits,
                     const uint32_t *valueBase, ValueEntry *table)
{
    // Frequencies may sum to less than the table's size, and buildTable() leaves the remaining
    // states alone, so they have to be marked before it runs.
    std::fill(table, table + states, ValueEntry {0, 0, unassigned, 0});
    return buildTable(frequencies, symbols, states, [&](int state, int s, int bits, int base) {
        table[state] = ValueEntry {valueBase[s], uint16_t(base), uint8_t(bits), extraBits[s]};
    });
}

// Takes one number from the stream and moves `state` on. On failure both `state` and `value` are
// left as they were.
[[gnu::always_inline]] inline bool decodeValue(const ValueEntry *table, uint32_t &state,
                                               BackwardBits &bits, uint32_t &value)
{
    const ValueEntry &e = table[state];
    // The state bits and then the extra bits, read at once: the state part is the high one.
    uint32_t both = 0;
    // The mark is tested first, since it is not a usable bit count.
    if (e.bits == unassigned || !bits.read(e.bits + e.extraBits, both)) {
        return false;
    }
    // With 3 state bits and 2 extra bits, a read of 10110 (22) adds 22 >> 2 = 5 to the state's
    // base and 22 & 3 = 2 to the value's base.
    state = e.base + (both >> e.extraBits);
    value = e.valueBase + (both & ((1u << e.extraBits) - 1));
    return true;
}

// Decodes a block in two passes: first its literals into a buffer of their own, then the triples
// of literal count, match length and distance that weave them into the output. The caller has
// checked that both payloads lie inside the input.
Error decodeLzfse(const LzfseHeader &h, const uint8_t *literalPayload, const uint8_t *lmdPayload,
                  Output &out)
{
    if (h.literalCount > maxLiteralsPerBlock || h.matchCount > maxMatchesPerBlock
        || h.literalCount % 4 != 0) {
        return Error::invalidHeader;
    }
    // The starting states come straight from the header and index the tables, so they must be
    // checked here; later states come from the tables and stay in range.
    for (uint32_t s : h.literalState) {
        if (s >= uint32_t(literalStates)) {
            return Error::invalidHeader;
        }
    }
    if (h.lState >= uint32_t(lStates) || h.mState >= uint32_t(mStates)
        || h.dState >= uint32_t(dStates)) {
        return Error::invalidHeader;
    }
    if (!out.reserve(h.rawBytes)) {
        return Error::outputLimit;
    }
    const size_t goal = out.size() + h.rawBytes;

    const uint16_t *lFrequencies = h.frequencies.data();
    const uint16_t *mFrequencies = lFrequencies + lSymbols;
    const uint16_t *dFrequencies = mFrequencies + mSymbols;
    const uint16_t *literalFrequencies = dFrequencies + dSymbols;

    // The extra room lets appendWithSlack() read in 16-byte steps up to the last literal.
    std::vector<uint8_t> literals(h.literalCount + copySlack);
    if (h.literalCount > 0) {
        std::array<LiteralEntry, literalStates> table;
        table.fill(LiteralEntry {0, unassigned, 0});
        if (!buildTable(literalFrequencies, literalSymbols, literalStates,
                        [&](int state, int s, int bits, int base) {
                            table[state] = LiteralEntry {uint16_t(base), uint8_t(bits), uint8_t(s)};
                        })) {
            return Error::invalidTable;
        }
        BackwardBits bits;
        if (!bits.start(literalPayload, h.literalPayloadBytes, h.literalBits)) {
            return Error::invalidPayload;
        }
        std::array<uint32_t, 4> state = h.literalState;
        for (uint32_t i = 0; i < h.literalCount; ++i) {
            // Four independent states take turns on one bit stream: literal 0 uses state 0,
            // literal 5 uses state 1. The order of the reads is part of the format.
            uint32_t &s = state[i & 3];
            const LiteralEntry &e = table[s];
            uint32_t read = 0;
            if (e.bits == unassigned || !bits.read(e.bits, read)) {
                return Error::invalidPayload;
            }
            literals[i] = e.symbol;
            s = e.base + read;
        }
    }

    if (h.matchCount > 0) {
        std::array<ValueEntry, lStates> lTable;
        std::array<ValueEntry, mStates> mTable;
        std::array<ValueEntry, dStates> dTable;
        if (!buildValueTable(lFrequencies, lSymbols, lStates, lExtraBits.data(), lBase.data(),
                             lTable.data())
            || !buildValueTable(mFrequencies, mSymbols, mStates, mExtraBits.data(), mBase.data(),
                                mTable.data())
            || !buildValueTable(dFrequencies, dSymbols, dStates, dExtraBits.data(), dBase.data(),
                                dTable.data())) {
            return Error::invalidTable;
        }
        BackwardBits bits;
        if (!bits.start(lmdPayload, h.lmdPayloadBytes, h.lmdBits)) {
            return Error::invalidPayload;
        }
        uint32_t lState = h.lState;
        uint32_t mState = h.mState;
        uint32_t dState = h.dState;
        size_t literalPosition = 0;
        size_t previous = 0;
        for (uint32_t t = 0; t < h.matchCount; ++t) {
            uint32_t l = 0;
            uint32_t m = 0;
            uint32_t d = 0;
            // The three values share one bit stream and must be read in this order, each with its
            // own state.
            if (!decodeValue(lTable.data(), lState, bits, l)
                || !decodeValue(mTable.data(), mState, bits, m)
                || !decodeValue(dTable.data(), dState, bits, d)) {
                return Error::invalidPayload;
            }
            // A distance of 0 means the one used before. For the first match of a block that is
            // still 0, which the check below rejects.
            const size_t distance = d != 0 ? d : previous;
            if (l > h.literalCount - literalPosition) {
                return Error::invalidPayload;
            }
            // Widened before adding, so the sum cannot wrap around in 32 bits. It covers the
            // literals and the match together, before either is written.
            if (size_t(l) + m > goal - out.size()) {
                return Error::sizeMismatch;
            }
            out.appendWithSlack(literals.data() + literalPosition, l);
            literalPosition += l;
            // Checked only after the literals are in place, because the match may start among
            // them.
            if (distance == 0 || distance > out.size()) {
                return Error::invalidDistance;
            }
            out.copyMatch(distance, m);
            previous = distance;
        }
    }
    return out.size() == goal ? Error::none : Error::sizeMismatch;
}

} // namespace

// Empty input counts as truncated, as a stream needs at least its end marker. A limit of zero or
// less admits only streams that produce no bytes.
LzfseDecoder::Result LzfseDecoder::decode(const QByteArray &input, qsizetype outputLimit)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(input.constData());
    const size_t size = size_t(input.size());
    Output out(outputLimit > 0 ? size_t(outputLimit) : 0);
    size_t position = 0;

    // The position still points at the start of the block being decoded, so that is the offset
    // reported, not the exact byte at fault. Output decoded so far is not returned.
    auto fail = [&](Error error) {
        Result result;
        result.error = error;
        result.errorOffset = qsizetype(position);
        return result;
    };

    for (;;) {
        const size_t available = size - position;
        const uint8_t *block = bytes + position;
        if (available < 4) {
            return fail(Error::truncated);
        }
        switch (loadU32(block)) {
        // Decoding stops at the end marker; bytes after it are not looked at.
        case endMagic: {
            Result result;
            result.data = out.take();
            return result;
        }
        case rawMagic: {
            if (available < 8) {
                return fail(Error::truncated);
            }
            const uint32_t count = loadU32(block + 4);
            // The eight header bytes are known to be there, so the subtraction cannot wrap, and
            // the declared count is compared without being added to anything.
            if (count > available - 8) {
                return fail(Error::truncated);
            }
            if (!out.reserve(count)) {
                return fail(Error::outputLimit);
            }
            out.append(block + 8, count);
            position += 8 + size_t(count);
            break;
        }
        case lzvnMagic: {
            if (available < 12) {
                return fail(Error::truncated);
            }
            const uint32_t rawBytes = loadU32(block + 4);
            const uint32_t payloadBytes = loadU32(block + 8);
            if (payloadBytes > available - 12) {
                return fail(Error::truncated);
            }
            if (rawBytes == 0) {
                return fail(Error::invalidHeader);
            }
            if (!out.reserve(rawBytes)) {
                return fail(Error::outputLimit);
            }
            if (Error e = decodeLzvn(block + 12, payloadBytes, rawBytes, out); e != Error::none) {
                return fail(e);
            }
            position += 12 + size_t(payloadBytes);
            break;
        }
        case v1Magic:
        case v2Magic: {
            LzfseHeader header;
            Error e = loadU32(block) == v1Magic ? parseV1(block, available, header)
                                                : parseV2(block, available, header);
            if (e != Error::none) {
                return fail(e);
            }
            // Summed in 64 bits, because the three 32-bit sizes could wrap around and pass the
            // check. The payload pointers are formed only after it.
            const uint64_t blockSize
                = uint64_t(header.headerSize) + header.literalPayloadBytes + header.lmdPayloadBytes;
            if (blockSize > available) {
                return fail(Error::truncated);
            }
            const uint8_t *literalPayload = block + header.headerSize;
            e = decodeLzfse(header, literalPayload, literalPayload + header.literalPayloadBytes,
                            out);
            if (e != Error::none) {
                return fail(e);
            }
            position += size_t(blockSize);
            break;
        }
        default:
            return fail(Error::unknownBlock);
        }
    }
}

// The texts are string literals, so the caller does not free them. The final return covers a value
// outside the enumeration.
const char *LzfseDecoder::describe(Error error)
{
    switch (error) {
    case Error::none:
        return "no error";
    case Error::truncated:
        return "the compressed data is cut short";
    case Error::unknownBlock:
        return "the compressed data holds an unknown block";
    case Error::invalidHeader:
        return "a block header of the compressed data is invalid";
    case Error::invalidTable:
        return "a frequency table of the compressed data is invalid";
    case Error::invalidPayload:
        return "the compressed data is corrupt";
    case Error::invalidDistance:
        return "the compressed data refers to bytes before its start";
    case Error::sizeMismatch:
        return "a block of the compressed data does not have its declared size";
    case Error::outputLimit:
        return "the decompressed data would exceed its size limit";
    }
    return "unknown error";
}

} // namespace platform
