/*
 * Fixes the numbers both directions of the codec must agree on, from block markers and limits to
 * the tables that split a length or distance into a symbol and extra bits. The base and extra-bit
 * tables work as pairs, and the largest values follow from their last entries, so a change to one
 * has to be carried through to the others.
 */
#pragma once

// Constants of the LZFSE stream format shared by the encoder and the decoder. Internal to
// Platform/Compression.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform::lzfse {

// Read as little-endian, so the bytes in the stream spell the text in order, starting with 62 76
// 78 for "bvx".
inline constexpr uint32_t endMagic = 0x24787662; // "bvx$"
inline constexpr uint32_t rawMagic = 0x2D787662; // "bvx-"
inline constexpr uint32_t lzvnMagic = 0x6E787662; // "bvxn"
inline constexpr uint32_t v1Magic = 0x31787662; // "bvx1"
inline constexpr uint32_t v2Magic = 0x32787662; // "bvx2"

inline constexpr uint32_t v1HeaderSize = 772;
inline constexpr uint32_t v2FixedHeaderSize = 32;

// Decoders refuse blocks above these counts.
inline constexpr uint32_t maxLiteralsPerBlock = 40000;
inline constexpr uint32_t maxMatchesPerBlock = 10000;

inline constexpr int literalSymbols = 256;
inline constexpr int lSymbols = 20;
inline constexpr int mSymbols = 20;
inline constexpr int dSymbols = 64;
inline constexpr int frequencyCount = lSymbols + mSymbols + dSymbols + literalSymbols; // 360

inline constexpr int literalStates = 1024;
inline constexpr int lStates = 64;
inline constexpr int mStates = 64;
inline constexpr int dStates = 256;

// Last base plus the largest extra value: 60 + 255 for L, 312 + 2047 for M and 229372 + 32767 for
// D.
inline constexpr uint32_t maxL = 315;
inline constexpr uint32_t maxM = 2359;
inline constexpr uint32_t maxD = 262139;
inline constexpr uint32_t maxLzvnDistance = 65535;

inline constexpr std::array<uint8_t, lSymbols> lExtraBits
    = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
inline constexpr std::array<uint32_t, lSymbols> lBase
    = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 28, 60};
inline constexpr std::array<uint8_t, mSymbols> mExtraBits
    = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
inline constexpr std::array<uint32_t, mSymbols> mBase
    = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24, 56, 312};

inline constexpr std::array<uint8_t, dSymbols> dExtraBits = [] {
    std::array<uint8_t, dSymbols> bits {};
    for (int s = 0; s < dSymbols; ++s) {
        bits[s] = uint8_t(s >> 2);
    }
    return bits;
}();
// Four symbols share each extra-bit width, and every range starts where the last one ends. Symbols
// 4 and 5 have one extra bit and bases 4 and 6, covering 4..5 and 6..7.
inline constexpr std::array<uint32_t, dSymbols> dBase = [] {
    std::array<uint32_t, dSymbols> base {};
    for (int s = 0; s < dSymbols; ++s) {
        base[s] = ((4u + uint32_t(s & 3)) << (s >> 2)) - 4u;
    }
    return base;
}();

// Little-endian loads from unaligned memory.
inline uint32_t loadU32(const uint8_t *p)
{
    uint32_t value;
    // Copying avoids the undefined behaviour of a misaligned pointer cast. Four bytes must be
    // readable at p.
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap32(value);
    }
    return value;
}

inline uint64_t loadU64(const uint8_t *p)
{
    uint64_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return value;
}

} // namespace platform::lzfse
