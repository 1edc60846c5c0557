/*
 * Turns a byte array into a stream of coded or raw blocks closed by an end marker, with the block
 * kind chosen from the input size. One hash-chain match finder feeds both coders through a
 * callback: the LZVN coder emits instructions at once, while the LZFSE coder gathers triples of
 * literal count, match length and distance and codes them a block at a time. That step scales
 * symbol counts to state frequencies, then writes the symbols in reverse for a decoder that reads
 * from the end. Matches must arrive in input order without gaps, because the raw fallback copies
 * the input range the triples have covered.
 */
#include "Platform/Compression/LzfseEncoder.h"

#include "Platform/Compression/LzfseFormat.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace platform {

using namespace lzfse;

namespace {

constexpr size_t lzvnInputLimit = 4096; // smaller inputs are LZVN-coded, larger ones LZFSE-coded
constexpr size_t rawInputLimit = 8; // smaller inputs are stored raw
constexpr size_t minMatch = 4;

// Kept a little below the decoder's limits, so a block never overflows while a long match or
// literal run is split into several triples.
constexpr size_t blockTripleLimit = 9992;
// A multiple of 4, so the zero literals that pad a block to a multiple of 4 never push it past
// this count.
constexpr size_t blockLiteralLimit = 39984;

void appendU32(std::vector<uint8_t> &out, uint32_t value)
{
    // Shifting gives little-endian order on any host: 0x12345678 goes out as 78 56 34 12.
    for (int i = 0; i < 4; ++i) {
        out.push_back(uint8_t(value >> (8 * i)));
    }
}

void appendU64(std::vector<uint8_t> &out, uint64_t value)
{
    appendU32(out, uint32_t(value));
    appendU32(out, uint32_t(value >> 32));
}

// The size must fit 32 bits. A full LZFSE block covers at most 39984 + 9992 * 2359 = 23611112
// bytes, far below that. A size of 0 writes the 8 header bytes alone.
void appendRawBlock(std::vector<uint8_t> &out, const uint8_t *data, size_t size)
{
    appendU32(out, rawMagic);
    appendU32(out, uint32_t(size));
    out.insert(out.end(), data, data + size);
}

// Matches through hash chains of 4-byte prefixes, looking one byte ahead before taking a match
// (a longer one starting at the next byte wins). Calls
// onMatch(literalStart, literalCount, matchLength, distance) for every match in order, and once
// more with matchLength 0 for the literals after the last match (when there are any).
template<typename OnMatch>
void findMatches(const uint8_t *data, size_t size, size_t maxDistance, OnMatch onMatch)
{
    constexpr int chainDepth = 8;
    constexpr size_t goodLength = 64; // long enough not to look further
    constexpr size_t none = SIZE_MAX;
    // The head table follows the input size between 1024 and 65536 entries: 5000 bytes have a bit
    // width of 13 and get 8192 heads.
    const int hashBits = std::clamp(int(std::bit_width(size)), 10, 16);
    std::vector<size_t> heads(size_t(1) << hashBits, none);
    // A power of two, so that a mask can replace the modulo. It is either larger than maxDistance
    // or at least the input size, so two positions within reach of each other never share a slot.
    const size_t window = std::min(std::bit_ceil(maxDistance + 1), std::bit_ceil(size));
    std::vector<size_t> previous(window, none);
    // Reads 4 bytes, so at + 4 must not pass the end. Different prefixes can land on the same
    // head, which is why longestAt compares the bytes again.
    auto hashAt = [&](size_t at) { return (loadU32(data + at) * 2654435761u) >> (32 - hashBits); };
    size_t inserted = 0; // every position below this is in the chains
    // Adds positions once and in ascending order, so links lead from newer positions to older
    // ones. A position with fewer than 4 bytes left has no prefix to hash and stays out.
    auto insertUpTo = [&](size_t end) {
        for (; inserted < end && inserted + minMatch <= size; ++inserted) {
            const uint32_t h = hashAt(inserted);
            previous[inserted & (window - 1)] = heads[h];
            heads[h] = inserted;
        }
    };
    struct Match
    {
        size_t length = 0;
        size_t distance = 0;
    };
    // Tries up to 8 candidates, nearest first, and returns length 0 when none matches. Only a
    // strictly longer match replaces the best one, so the shorter distance wins a tie.
    auto longestAt = [&](size_t at) {
        Match best;
        size_t candidate = heads[hashAt(at)];
        for (int depth = 0; depth < chainDepth && candidate != none && candidate < at
             && at - candidate <= maxDistance;
             ++depth) {
            // Once there is a best length, a candidate that differs at that offset cannot be
            // longer, and one byte is enough to reject it. If the best match already reaches the
            // end of the input, nothing can beat it.
            if (loadU32(data + candidate) == loadU32(data + at)
                && (best.length == 0
                    || (at + best.length < size
                        && data[candidate + best.length] == data[at + best.length]))) {
                size_t length = minMatch;
                // The source may run into the bytes being matched. In eight equal bytes, position
                // 1 matches position 0 with distance 1 and length 7, which a decoder rebuilds by
                // copying byte by byte.
                while (at + length < size && data[candidate + length] == data[at + length]) {
                    ++length;
                }
                if (length > best.length) {
                    best = {length, at - candidate};
                    if (length >= goodLength) {
                        break;
                    }
                }
            }
            const size_t next = previous[candidate & (window - 1)];
            if (next == none || next >= candidate) {
                break; // the slot was reused by a newer position
            }
            candidate = next;
        }
        return best;
    };

    size_t literalStart = 0;
    size_t i = 0;
    while (i + minMatch <= size) {
        // Stops short of i itself: were it inserted first, it would head its own chain, fail the
        // candidate < at test and end the search at once.
        insertUpTo(i);
        Match match = longestAt(i);
        if (match.length == 0) {
            ++i;
            continue;
        }
        // Each step forward leaves literalStart alone, so the skipped byte becomes a literal. With
        // length 5 at position 10 and length 7 at 11, byte 10 joins the literals and position 12
        // is tried next.
        while (match.length < goodLength && i + 1 + minMatch <= size) {
            insertUpTo(i + 1);
            const Match next = longestAt(i + 1);
            if (next.length <= match.length) {
                break;
            }
            match = next;
            ++i;
        }
        onMatch(literalStart, i - literalStart, match.length, match.distance);
        // The positions inside the match enter the chains at the next insertUpTo call, so later
        // matches can still point into them.
        i += match.length;
        literalStart = i;
    }
    if (literalStart < size) {
        onMatch(literalStart, size - literalStart, 0, 0);
    }
}

// ---- LZVN ----

// The most a generic LL MMM DDD instruction carries for each literal count 0..3.
constexpr size_t lzvnGenericMaxMatch[4] = {10, 8, 6, 4};

// Runs of 1 to 15 put the count in the low four bits. Longer ones leave those bits 0 and add a
// byte holding the count less 16, hence the limit of 16 + 255 = 271. A run of 300 becomes E0 FF
// with 271 bytes, then E0 0D with 29.
void lzvnLiterals(std::vector<uint8_t> &out, const uint8_t *data, size_t count)
{
    while (count > 0) {
        const size_t chunk = std::min<size_t>(count, 271);
        if (chunk >= 16) {
            out.push_back(0xE0);
            out.push_back(uint8_t(chunk - 16));
        } else {
            out.push_back(uint8_t(0xE0 | chunk));
        }
        out.insert(out.end(), data, data + chunk);
        data += chunk;
        count -= chunk;
    }
}

std::vector<uint8_t> lzvnPayload(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> out;
    // Real distances start at 1, so the first match is never taken for a repeat.
    size_t previous = 0;
    findMatches(data, size, maxLzvnDistance,
                [&](size_t literalStart, size_t literalCount, size_t length, size_t distance) {
                    const uint8_t *literals = data + literalStart;
                    if (length == 0) {
                        lzvnLiterals(out, literals, literalCount);
                        return;
                    }
                    // Up to 3 literals ride in the match instruction.
                    const size_t carried = literalCount > 3 ? 0 : literalCount;
                    // Writes nothing for runs of up to 3. A longer run goes out whole here, and
                    // the match then carries no literals.
                    lzvnLiterals(out, literals, literalCount - carried);
                    literals += literalCount - carried;
                    const size_t l = carried;
                    size_t taken;
                    if (distance == previous && l > 0) {
                        // The cap keeps the first byte clear of the values other forms use. With l
                        // = 2, a taken of 7 would give 2 << 6 | 4 << 3 = 0xA0, which starts the
                        // three-byte form below.
                        taken = std::min(length, lzvnGenericMaxMatch[l]);
                        out.push_back(uint8_t(l << 6 | (taken - 3) << 3 | 6));
                    } else if (distance == previous) {
                        taken = 0; // all of it as match-only instructions below
                    } else if (distance < 1536) {
                        // Below 1536 the high part of the distance is 0 to 5, leaving 6 and 7 in
                        // the low three bits to mark the repeat and 16-bit forms. For l = 1,
                        // length 12 and distance 300, taken is 8, the bytes are 69 2C, and the
                        // other 4 follow as F4.
                        taken = std::min(length, lzvnGenericMaxMatch[l]);
                        out.push_back(uint8_t(l << 6 | (taken - 3) << 3 | distance >> 8));
                        out.push_back(uint8_t(distance));
                    } else if (distance >= 16384 || length <= lzvnGenericMaxMatch[l]
                               || length > 34) {
                        // Covers distances too wide for 14 bits, and lengths that either fit this
                        // form or would need follow-up instructions anyway.
                        taken = std::min(length, lzvnGenericMaxMatch[l]);
                        out.push_back(uint8_t(l << 6 | (taken - 3) << 3 | 7));
                        out.push_back(uint8_t(distance));
                        out.push_back(uint8_t(distance >> 8));
                    } else {
                        // Five bits of length and 14 of distance share three bytes. For l = 1,
                        // length 20 and distance 2000, m is 17 and word is 8001, giving AC 41 1F.
                        taken = length; // 3..34
                        const size_t m = taken - 3;
                        const size_t word = distance << 2 | (m & 3);
                        out.push_back(uint8_t(0xA0 | l << 3 | m >> 2));
                        out.push_back(uint8_t(word));
                        out.push_back(uint8_t(word >> 8));
                    }
                    // The carried literals come after the distance bytes and before any match-only
                    // instruction, since they precede the whole match in the output.
                    out.insert(out.end(), literals, literals + l);
                    previous = distance;
                    // Match-only instructions hold no distance and go on with the one just used.
                    // Their length is coded the same way as a literal run's.
                    for (size_t rest = length - taken; rest > 0;) {
                        const size_t chunk = std::min<size_t>(rest, 271);
                        if (chunk >= 16) {
                            out.push_back(0xF0);
                            out.push_back(uint8_t(chunk - 16));
                        } else {
                            out.push_back(uint8_t(0xF0 | chunk));
                        }
                        rest -= chunk;
                    }
                });
    // End marker. A first byte of 6 would be the repeat form with l = 0, which the code above
    // never emits because it uses that form only for l > 0.
    out.insert(out.end(), {0x06, 0, 0, 0, 0, 0, 0, 0});
    return out;
}

// ---- LZFSE ----

// Appends bits at increasing positions, least significant bit first.
class BitWriter
{
public:
    void write(int count, uint32_t value)
    {
        // Fewer than 8 bits are pending between calls, so even a 32-bit write fits the
        // accumulator. The value must have no bits set at or above count, or they would spill into
        // the next field.
        m_accumulator |= uint64_t(value) << m_pending;
        m_pending += count;
        while (m_pending >= 8) {
            m_bytes.push_back(uint8_t(m_accumulator));
            m_accumulator >>= 8;
            m_pending -= 8;
        }
    }

    // Pads the last byte with zeros; returns the header's -7..0 field for it.
    int32_t finish()
    {
        if (m_pending == 0) {
            return 0;
        }
        m_bytes.push_back(uint8_t(m_accumulator));
        // With 3 bits pending this is -5: five bits of the last byte are padding that a backward
        // reader has to skip.
        const int32_t bits = m_pending - 8;
        m_accumulator = 0;
        m_pending = 0;
        return bits;
    }

    // Complete only after finish(), as up to 7 bits may still be pending before it.
    std::vector<uint8_t> &bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_accumulator = 0;
    int m_pending = 0;
};

// Scales counts to frequencies summing to exactly `states`, every used symbol at least 1.
void normalize(const uint32_t *counts, int symbols, int states, uint16_t *frequencies)
{
    uint64_t total = 0;
    int largest = 0;
    for (int s = 0; s < symbols; ++s) {
        total += counts[s];
        if (counts[s] > counts[largest]) {
            largest = s;
        }
    }
    std::fill(frequencies, frequencies + symbols, uint16_t(0));
    if (total == 0) {
        // Happens for the literals of a block made of matches alone. The frequencies must still
        // add up to the number of states, so symbol 0 takes them all.
        frequencies[0] = uint16_t(states);
        return;
    }
    int sum = 0;
    for (int s = 0; s < symbols; ++s) {
        if (counts[s] > 0) {
            // Rounds to nearest. Three symbols counted once each over 64 states get 65 / 3 = 21
            // apiece, and the spare state goes to the first, making it 22.
            const uint64_t scaled = (uint64_t(counts[s]) * uint64_t(states) + total / 2) / total;
            frequencies[s] = uint16_t(std::max<uint64_t>(1, scaled));
            sum += frequencies[s];
        }
    }
    if (sum <= states) {
        frequencies[largest] = uint16_t(frequencies[largest] + (states - sum));
        return;
    }
    // Rounding and the minimum of 1 gave out too many states: take them back one at a time from
    // whichever symbol holds the most.
    for (; sum > states; --sum) {
        // Cannot reach 0: no alphabet here has more symbols than states, so while the sum is too
        // high some symbol holds at least 2.
        --*std::max_element(frequencies, frequencies + symbols);
    }
}

struct EncoderEntry
{
    uint16_t frequency = 0;
    uint16_t start = 0; // first state of the symbol
    // The larger of the two bit counts a step can emit for this symbol; the other is k - 1.
    uint8_t k = 0;
};

// Gives each symbol a run of consecutive states as long as its frequency. The number of states
// must be a power of two. With 64 states, a frequency of 3 gives k = 6 - 1 = 5.
std::vector<EncoderEntry> encoderTable(const uint16_t *frequencies, int symbols, int states)
{
    std::vector<EncoderEntry> table(static_cast<size_t>(symbols));
    const int logStates = std::countr_zero(unsigned(states));
    uint16_t start = 0;
    for (int s = 0; s < symbols; ++s) {
        const int f = frequencies[s];
        table[s].frequency = uint16_t(f);
        table[s].start = start;
        table[s].k = f > 0 ? uint8_t(logStates - (std::bit_width(unsigned(f)) - 1)) : 0;
        start = uint16_t(start + f);
    }
    return table;
}

// One coding step: the mirror image of the decoder's table lookup.
void encodeSymbol(BitWriter &bits, uint32_t &state, const EncoderEntry &e, uint32_t states)
{
    // Drops just enough low bits to bring x into frequency .. 2 * frequency - 1, so the new state
    // lands in the symbol's own run. With frequency 3, 64 states and k = 5, state 40 gives x =
    // 104, which is at least 96: five bits of value 8 are written and the new state is start + 3 -
    // 3. The frequency must not be 0.
    const uint32_t x = state + states;
    const int count = x >= (uint32_t(e.frequency) << e.k) ? e.k : e.k - 1;
    bits.write(count, state & ((1u << count) - 1));
    state = e.start + (x >> count) - e.frequency;
}

// Finds the last base not above the value. The bases must ascend from 0, so the result is never
// -1. For a literal count of 25 it is symbol 17 with base 20, leaving 5 for the extra bits.
template<size_t N>
int symbolFor(const std::array<uint32_t, N> &base, uint32_t value)
{
    return int(std::upper_bound(base.begin(), base.end(), value) - base.begin()) - 1;
}

// The v2 header's prefix code for one frequency value (at most 1047).
void writeFrequency(BitWriter &bits, uint32_t value)
{
    // The low bits tell a reader how long the code is: 00 and 10 end after two bits, 01 means
    // three, 011 five, 0111 eight and 1111 fourteen. A value of 10 is written as 7 + (2 << 4) = 39
    // in eight bits. The largest frequency, 1024, fits the last form.
    if (value == 0) {
        bits.write(2, 0);
    } else if (value == 1) {
        bits.write(2, 2);
    } else if (value < 4) {
        bits.write(3, value == 2 ? 1 : 5);
    } else if (value < 8) {
        bits.write(5, 3 + ((value - 4) << 3));
    } else if (value < 24) {
        bits.write(8, 7 + ((value - 8) << 4));
    } else {
        bits.write(14, 15 + ((value - 24) << 4));
    }
}

// One step of a block: l literals, then m bytes copied from d bytes back. Either count may be 0.
struct Triple
{
    uint32_t l;
    uint32_t m;
    uint32_t d;
};

// Collects the triples of one block and writes it out, stored raw when coding does not pay.
class LzfseBlocks
{
public:
    LzfseBlocks(const uint8_t *input, std::vector<uint8_t> &out)
        : m_input(input)
        , m_out(out)
    { }

    // Needs l up to maxL, m up to maxM and d from 1 to maxD, and triples that continue exactly
    // where the last one ended. A full block is flushed before the triple is stored, so a triple
    // is never divided between blocks.
    void add(const uint8_t *literals, uint32_t l, uint32_t m, uint32_t d)
    {
        if (m_triples.size() + 1 > blockTripleLimit || m_literals.size() + l > blockLiteralLimit) {
            flush();
        }
        m_triples.push_back({l, m, d});
        m_literals.insert(m_literals.end(), literals, literals + l);
        m_rawBytes += size_t(l) + m;
    }

    // The distance a literal-only triple carries: any valid one will do, and repeating the
    // previous one costs the fewest bits.
    uint32_t literalDistance() const { return m_triples.empty() ? 1 : m_triples.back().d; }

    void flush()
    {
        if (m_triples.empty()) {
            return;
        }
        const std::vector<uint8_t> block = encodeBlock();
        // The 8 is the header of a raw block, so whole blocks are compared and a tie goes to raw.
        if (block.size() < m_rawBytes + 8) {
            m_out.insert(m_out.end(), block.begin(), block.end());
        } else {
            // Copies from the input, not from m_literals, which lacks the matched bytes and may
            // have been padded by encodeBlock.
            appendRawBlock(m_out, m_input + m_blockStart, m_rawBytes);
        }
        m_blockStart += m_rawBytes;
        m_rawBytes = 0;
        m_triples.clear();
        m_literals.clear();
    }

private:
    std::vector<uint8_t> encodeBlock()
    {
        // Four states take turns over the literals, so their number has to divide by 4. The added
        // zeros belong to no triple and are not counted in m_rawBytes.
        while (m_literals.size() % 4 != 0) {
            m_literals.push_back(0);
        }
        const size_t literalCount = m_literals.size();
        const size_t matchCount = m_triples.size();

        // A distance equal to the one before it is sent as 0.
        std::vector<uint32_t> dValues(matchCount);
        // The first distance is sent in full even if the previous block ended with the same one.
        // Real distances are at least 1, which leaves 0 free to mean a repeat.
        for (size_t t = 0; t < matchCount; ++t) {
            dValues[t] = t > 0 && m_triples[t].d == m_triples[t - 1].d ? 0 : m_triples[t].d;
        }

        std::array<uint32_t, lSymbols> lCounts {};
        std::array<uint32_t, mSymbols> mCounts {};
        std::array<uint32_t, dSymbols> dCounts {};
        std::array<uint32_t, literalSymbols> literalCounts {};
        for (size_t t = 0; t < matchCount; ++t) {
            ++lCounts[symbolFor(lBase, m_triples[t].l)];
            ++mCounts[symbolFor(mBase, m_triples[t].m)];
            ++dCounts[symbolFor(dBase, dValues[t])];
        }
        for (uint8_t byte : m_literals) {
            ++literalCounts[byte];
        }
        std::array<uint16_t, frequencyCount> frequencies {};
        uint16_t *lFrequencies = frequencies.data();
        uint16_t *mFrequencies = lFrequencies + lSymbols;
        uint16_t *dFrequencies = mFrequencies + mSymbols;
        uint16_t *literalFrequencies = dFrequencies + dSymbols;
        normalize(lCounts.data(), lSymbols, lStates, lFrequencies);
        normalize(mCounts.data(), mSymbols, mStates, mFrequencies);
        normalize(dCounts.data(), dSymbols, dStates, dFrequencies);
        normalize(literalCounts.data(), literalSymbols, literalStates, literalFrequencies);

        // Literals, last first, so that the decoder reading backwards meets them in order.
        BitWriter literalBits;
        const std::vector<EncoderEntry> literalTable
            = encoderTable(literalFrequencies, literalSymbols, literalStates);
        // Literal i uses state i & 3. Coding starts from state 0, and the final states go into the
        // header, where decoding begins.
        std::array<uint32_t, 4> literalState {};
        for (size_t i = literalCount; i-- > 0;) {
            encodeSymbol(literalBits, literalState[i & 3], literalTable[m_literals[i]],
                         literalStates);
        }
        const int32_t literalBitsField = literalBits.finish();

        BitWriter lmdBits;
        lmdBits.write(32, 0); // the 64 bits of padding the decoder's read-ahead may touch
        lmdBits.write(32, 0);
        const std::vector<EncoderEntry> lTable = encoderTable(lFrequencies, lSymbols, lStates);
        const std::vector<EncoderEntry> mTable = encoderTable(mFrequencies, mSymbols, mStates);
        const std::vector<EncoderEntry> dTable = encoderTable(dFrequencies, dSymbols, dStates);
        uint32_t lState = 0;
        uint32_t mState = 0;
        uint32_t dState = 0;
        // Everything is written in the opposite order to reading: last triple first, D before M
        // before L, and extra bits before state bits. A backward reader thus gets L, M, D, each
        // with its state bits ahead of its extra bits. The two orders must change together.
        for (size_t t = matchCount; t-- > 0;) {
            const int ds = symbolFor(dBase, dValues[t]);
            lmdBits.write(dExtraBits[ds], dValues[t] - dBase[ds]);
            encodeSymbol(lmdBits, dState, dTable[ds], dStates);
            const int ms = symbolFor(mBase, m_triples[t].m);
            lmdBits.write(mExtraBits[ms], m_triples[t].m - mBase[ms]);
            encodeSymbol(lmdBits, mState, mTable[ms], mStates);
            const int ls = symbolFor(lBase, m_triples[t].l);
            lmdBits.write(lExtraBits[ls], m_triples[t].l - lBase[ls]);
            encodeSymbol(lmdBits, lState, lTable[ls], lStates);
        }
        const int32_t lmdBitsField = lmdBits.finish();

        BitWriter table;
        for (uint16_t f : frequencies) {
            writeFrequency(table, f);
        }
        // The result is not needed, since the frequency codes are read forward from the first bit
        // and the header size counts whole bytes.
        table.finish();

        const uint64_t literalPayloadBytes = literalBits.bytes().size();
        const uint64_t lmdPayloadBytes = lmdBits.bytes().size();
        const uint64_t headerSize = v2FixedHeaderSize + table.bytes().size();
        std::vector<uint8_t> block;
        block.reserve(size_t(headerSize + literalPayloadBytes + lmdPayloadBytes));
        appendU32(block, v2Magic);
        appendU32(block, uint32_t(m_rawBytes));
        // The counts and byte sizes have 20 bits each. The block limits keep them in range: 39984
        // literals take at most 10 bits each, or 49980 bytes, and 9992 triples at most 54 bits
        // each, or 67446 bytes plus the 8 of padding. Adding 7 turns the -7..0 field into 0..7 for
        // the top bits.
        appendU64(block,
                  uint64_t(literalCount) | literalPayloadBytes << 20 | uint64_t(matchCount) << 40
                      | uint64_t(literalBitsField + 7) << 60);
        appendU64(block,
                  uint64_t(literalState[0]) | uint64_t(literalState[1]) << 10
                      | uint64_t(literalState[2]) << 20 | uint64_t(literalState[3]) << 30
                      | lmdPayloadBytes << 40 | uint64_t(lmdBitsField + 7) << 60);
        // Ten bits per state are enough, as L and M states stay below 64 and D states below 256.
        appendU64(block,
                  headerSize | uint64_t(lState) << 32 | uint64_t(mState) << 42
                      | uint64_t(dState) << 52);
        for (const std::vector<uint8_t> *part :
             {&table.bytes(), &literalBits.bytes(), &lmdBits.bytes()}) {
            block.insert(block.end(), part->begin(), part->end());
        }
        return block;
    }

    const uint8_t *m_input;
    // Belongs to the caller and has to outlive this object.
    std::vector<uint8_t> &m_out;
    std::vector<Triple> m_triples;
    std::vector<uint8_t> m_literals;
    // Input offset of the current block; with m_rawBytes it marks the range a raw block would
    // copy.
    size_t m_blockStart = 0;
    size_t m_rawBytes = 0;
};

void appendLzfseBlocks(std::vector<uint8_t> &out, const uint8_t *data, size_t size)
{
    LzfseBlocks blocks(data, out);
    findMatches(data, size, maxD,
                [&](size_t literalStart, size_t literalCount, size_t length, size_t distance) {
                    const uint8_t *literals = data + literalStart;
                    // Literal runs beyond what one triple holds go out as literal-only triples.
                    while (literalCount > (length > 0 ? maxL : 0)) {
                        // Before a match, up to 315 literals stay behind to travel with it: 700 go
                        // out as 315 and 315, and the match takes 70. With no match the loop runs
                        // until none are left.
                        const size_t chunk = std::min<size_t>(literalCount, maxL);
                        blocks.add(literals, uint32_t(chunk), 0, blocks.literalDistance());
                        literals += chunk;
                        literalCount -= chunk;
                    }
                    // So do matches beyond the longest one, repeating the distance.
                    for (bool first = true; length > 0; first = false) {
                        // A match of 5000 becomes 2359, 2359 and 282, with the literals on the
                        // first triple only.
                        const size_t chunk = std::min<size_t>(length, maxM);
                        blocks.add(literals, first ? uint32_t(literalCount) : 0, uint32_t(chunk),
                                   uint32_t(distance));
                        literals += first ? literalCount : 0;
                        length -= chunk;
                    }
                });
    blocks.flush();
}

} // namespace

// Empty input still gives a valid stream of 12 bytes: a raw block header with size 0 and the end
// marker.
QByteArray LzfseEncoder::encode(const QByteArray &input)
{
    const auto *data = reinterpret_cast<const uint8_t *>(input.constData());
    const size_t size = size_t(input.size());
    std::vector<uint8_t> out;
    out.reserve(size / 2 + 64);
    if (size < rawInputLimit) {
        appendRawBlock(out, data, size);
    } else if (size < lzvnInputLimit) {
        const std::vector<uint8_t> payload = lzvnPayload(data, size);
        if (payload.size() < size) {
            appendU32(out, lzvnMagic);
            appendU32(out, uint32_t(size));
            appendU32(out, uint32_t(payload.size()));
            out.insert(out.end(), payload.begin(), payload.end());
        } else {
            appendRawBlock(out, data, size);
        }
    } else {
        appendLzfseBlocks(out, data, size);
    }
    appendU32(out, endMagic);
    return QByteArray(reinterpret_cast<const char *>(out.data()), qsizetype(out.size()));
}

} // namespace platform
