/*
 * Feeds damaged and random streams to LzfseDecoder::decode() and checks the shape of the outcome,
 * not the decoded bytes: either a success within the limit or an error without data. One test
 * mutates valid streams, the other puts random bytes behind a known magic, and both pass their
 * streams to expectCleanResult(). The random generator is seeded once per test and advances
 * through all its rounds, so replaying a failing round means running again from the same seed.
 */
#include "Platform/Compression/LzfseDecoder.h"
#include "Platform/Compression/LzfseEncoder.h"

#include "LzfseTestSupport.h"

#include <chrono>
#include <random>

#include <gtest/gtest.h>

using platform::LzfseDecoder;
using namespace lzfsetest;

namespace {

// Low enough that a stream with an enlarged size field ends in an error instead of a large
// allocation.
constexpr qsizetype fuzzLimit = 1024 * 1024;

// Seeded, so a failure repeats; QUILLARY_FUZZ_SEED picks another run.
uint32_t fuzzSeed()
{
    bool ok = false;
    // Reads a decimal number. An unset, empty or malformed variable clears ok and selects the
    // default, so 0 remains usable as a seed.
    const uint32_t seed = qEnvironmentVariable("QUILLARY_FUZZ_SEED").toUInt(&ok);
    return ok ? seed : 20261231u;
}

// Every mutation a damaged or hostile stream may show: bytes flipped or overwritten, a cut, a
// repeated or dropped stretch, header fields set to extremes.
QByteArray mutate(QByteArray stream, std::mt19937 &random)
{
    // Gives 0 to n - 1, and 0 when n is not positive, which avoids a modulo by zero.
    auto below = [&](qsizetype n) { return n > 0 ? qsizetype(random() % uint32_t(n)) : 0; };
    const int steps = 1 + int(random() % 4);
    // A cut or a drop can empty the stream, and the next step would then have no byte to index.
    for (int step = 0; step < steps && !stream.isEmpty(); ++step) {
        const qsizetype at = below(stream.size());
        switch (random() % 7) {
        case 0: // flip a bit
            stream[at] = char(stream[at] ^ (1 << (random() % 8)));
            break;
        case 1: // overwrite a byte
            stream[at] = char(random());
            break;
        case 2: // cut
            // The position is below the size, so a cut removes at least one byte, and at position
            // 0 the whole stream.
            stream.truncate(at);
            break;
        case 3: { // repeat a stretch
            // At least one byte remains from the position on, so the length is 1 to 64 and stays
            // inside the stream.
            const qsizetype length = 1 + below(std::min<qsizetype>(64, stream.size() - at));
            stream.insert(at, stream.mid(at, length));
            break;
        }
        case 4: // drop a stretch
            // Asks for 1 to 16 bytes; QByteArray::remove() stops at the end of the stream.
            stream.remove(at, 1 + below(16));
            break;
        case 5: { // a header field (within the first 48 bytes of a block) set to an extreme
            // Rounded down to a multiple of 4 and counted from the start of the stream, so this
            // reaches the fields of the first block: 47 becomes 44.
            const qsizetype field = below(std::min<qsizetype>(48, stream.size())) & ~qsizetype(3);
            const uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF, uint32_t(random())};
            const QByteArray value = u32(extremes[random() % 5]);
            // Near the end the word is shortened so that the stream keeps its length: with 6 bytes
            // and field 4, two bytes are replaced by the first two of the value.
            stream.replace(field, std::min<qsizetype>(4, stream.size() - field),
                           value.left(std::min<qsizetype>(4, stream.size() - field)));
            break;
        }
        default: { // a 32-bit word anywhere set to random
            const QByteArray value = u32(uint32_t(random()));
            stream.replace(at, std::min<qsizetype>(4, stream.size() - at),
                           value.left(std::min<qsizetype>(4, stream.size() - at)));
            break;
        }
        }
    }
    return stream;
}

// ASSERT macros return from this function alone, so callers have to check HasFatalFailure() to
// stop their loop.
void expectCleanResult(const QByteArray &stream, const char *what, int round)
{
    const LzfseDecoder::Result result = LzfseDecoder::decode(stream, fuzzLimit);
    if (result.ok()) {
        ASSERT_LE(result.data.size(), fuzzLimit) << what << " round " << round;
    } else {
        ASSERT_TRUE(result.data.isEmpty()) << what << " round " << round;
        // An offset equal to the size is accepted, as input that ends too early fails exactly
        // there.
        ASSERT_LE(result.errorOffset, stream.size()) << what << " round " << round;
    }
}

std::vector<QByteArray> seedStreams()
{
    std::vector<QByteArray> seeds;
    for (const QString &name : fixtureNames()) {
        seeds.push_back(fixture(name, ".lzfse"));
    }
    seeds.push_back(abcdBlock().bytes() + QByteArrayLiteral("bvx$"));
    // Our own streams: LZVN, and LZFSE blocks with raw ones between them.
    QByteArray mixed;
    // A fixed seed, independent of the environment, keeps the base streams the same in each run;
    // otherwise the reported seed would not be enough to repeat a failure.
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        mixed += i % 3 == 0 ? QByteArray::number(random()) : QByteArray("snippet ");
    }
    // 3000 bytes is below the 4096 from which the encoder tests expect LZFSE blocks for text. The
    // next seed is far above it, with incompressible bytes in the middle.
    seeds.push_back(platform::LzfseEncoder::encode(mixed.left(3000)));
    seeds.push_back(platform::LzfseEncoder::encode(
        mixed + fixture(QStringLiteral("random_4096"), ".raw") + mixed));
    return seeds;
}

TEST(LzfseFuzz, MutatedStreamsOfEveryBlockKindEndInAResultOrAnError)
{
    const uint32_t seed = fuzzSeed();
    SCOPED_TRACE(testing::Message() << "QUILLARY_FUZZ_SEED=" << seed);
    std::mt19937 random(seed);
    const std::vector<QByteArray> seeds = seedStreams();
    ASSERT_GE(seeds.size(), 10u);
    // Bounds the time on slow or instrumented builds. Reaching the deadline ends the loop without
    // a failure, so fewer rounds may have run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int round = 0; round < 40000 && std::chrono::steady_clock::now() < deadline; ++round) {
        const QByteArray &base = seeds[size_t(round) % seeds.size()];
        // mutate() takes its stream by value, so the seed stays intact for later rounds.
        expectCleanResult(mutate(base, random), "mutation", round);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(LzfseFuzz, RandomBytesBehindEachMagicEndInAResultOrAnError)
{
    // The offset gives this test a different sequence from the mutation test. The trace subtracts
    // it again, so the printed value can be put into the variable as it is.
    const uint32_t seed = fuzzSeed() + 1;
    SCOPED_TRACE(testing::Message() << "QUILLARY_FUZZ_SEED=" << seed - 1);
    std::mt19937 random(seed);
    const char *magics[] = {"bvx$", "bvx-", "bvxn", "bvx1", "bvx2"};
    for (int round = 0; round < 20000; ++round) {
        QByteArray stream(magics[round % 5]);
        // With up to 1199 bytes after the magic, some streams are shorter than the 772-byte v1
        // header and others long enough to get past it.
        const int length = int(random() % 1200);
        for (int i = 0; i < length; ++i) {
            stream += char(random());
        }
        // Half of the streams get an end block, so that a block which happens to decode can also
        // lead to a complete stream.
        if (random() % 2) {
            stream += "bvx$";
        }
        expectCleanResult(stream, magics[round % 5], round);
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
