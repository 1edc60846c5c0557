#include "Platform/Compression/LzfseEncoder.h"
#include "Platform/Compression/LzfseDecoder.h"

#include "LzfseTestSupport.h"

#include <random>

#include <gtest/gtest.h>

using platform::LzfseDecoder;
using platform::LzfseEncoder;
using namespace lzfsetest;

namespace {

constexpr qsizetype limit = 64 * 1024 * 1024;

QByteArray randomBytes(qsizetype size, uint32_t seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char &c : bytes) {
        c = char(random());
    }
    return bytes;
}

// Sentences of common words, so that matches are short and near as in real text.
QByteArray text(qsizetype size, uint32_t seed)
{
    static const char *const words[]
        = {"the",   "snippet", "is",     "copied", "to",    "a",    "clipboard", "when",  "you",
           "press", "enter",   "and",    "its",    "text",  "with", "every",     "tag",   "of",
           "this",  "library", "folder", "opens",  "later", "in",   "an",        "editor"};
    std::mt19937 random(seed);
    QByteArray out;
    while (out.size() < size) {
        out += words[random() % std::size(words)];
        out += random() % 9 == 0 ? ".\n" : " ";
    }
    out.truncate(size);
    return out;
}

// The magic numbers of the blocks of a stream our decoder accepts, in order.
QList<QByteArray> blockKinds(const QByteArray &stream)
{
    QList<QByteArray> kinds;
    qsizetype at = 0;
    auto u32At = [&](qsizetype offset) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | uint8_t(stream[offset + i]);
        }
        return qsizetype(value);
    };
    while (at + 4 <= stream.size()) {
        const QByteArray magic = stream.mid(at, 4);
        kinds << magic;
        if (magic == "bvx$") {
            break;
        } else if (magic == "bvx-") {
            at += 8 + u32At(at + 4);
        } else if (magic == "bvxn") {
            at += 12 + u32At(at + 8);
        } else if (magic == "bvx2") {
            const quint64 w0 = quint64(u32At(at + 8)) | quint64(u32At(at + 12)) << 32;
            const quint64 w1 = quint64(u32At(at + 16)) | quint64(u32At(at + 20)) << 32;
            at += u32At(at + 24) + qsizetype((w0 >> 20) & 0xFFFFF)
                + qsizetype((w1 >> 40) & 0xFFFFF);
        } else {
            break;
        }
    }
    return kinds;
}

QByteArray roundTrip(const QByteArray &input, const char *name)
{
    const QByteArray stream = LzfseEncoder::encode(input);
    const LzfseDecoder::Result result = LzfseDecoder::decode(stream, limit);
    EXPECT_TRUE(result.ok()) << name << ": " << LzfseDecoder::describe(result.error) << " at "
                             << result.errorOffset;
    EXPECT_TRUE(result.data == input) << name;
    return stream;
}

TEST(LzfseEncoder, EveryReferencePairRoundTrips)
{
    for (const QString &name : fixtureNames()) {
        const QByteArray raw = fixture(name, ".raw");
        const QByteArray stream = roundTrip(raw, qPrintable(name));
        // Never much worse than the reference encoder, which never falls back to raw storage for
        // large inputs.
        EXPECT_LE(stream.size(), std::max(fixture(name, ".lzfse").size(), raw.size() + 12) + 16)
            << qPrintable(name);
    }
}

TEST(LzfseEncoder, PicksTheBlockKindBySizeAndGain)
{
    const QByteArray words = text(4096, 7);
    const struct
    {
        const char *name;
        QByteArray input;
        QList<QByteArray> kinds;
    } cases[] = {
        {"empty", {}, {"bvx-", "bvx$"}},
        {"7 bytes stay raw", "abcabca", {"bvx-", "bvx$"}},
        {"16 bytes that compress", QByteArray(16, 'a'), {"bvxn", "bvx$"}},
        // The end instruction alone takes 8 bytes.
        {"8 bytes of one value", "aaaaaaaa", {"bvx-", "bvx$"}},
        {"8 bytes that do not", "abcdefgh", {"bvx-", "bvx$"}},
        {"4095 bytes of text", words.left(4095), {"bvxn", "bvx$"}},
        {"4096 bytes of text", words, {"bvx2", "bvx$"}},
        {"4096 random bytes", randomBytes(4096, 1), {"bvx-", "bvx$"}},
    };
    for (const auto &c : cases) {
        const QByteArray stream = roundTrip(c.input, c.name);
        EXPECT_EQ(blockKinds(stream), c.kinds) << c.name;
    }
    EXPECT_LT(LzfseEncoder::encode(words).size(), 4096 / 2);
}

TEST(LzfseEncoder, LongInputsSplitIntoBlocksThatShareTheirHistory)
{
    // Text long enough for several blocks (more literals or triples than one block holds).
    const QByteArray longText = text(1024 * 1024, 3);
    const QByteArray textStream = roundTrip(longText, "1 MiB of text");
    EXPECT_GE(blockKinds(textStream).count("bvx2"), 3);
    EXPECT_LT(textStream.size(), longText.size() / 3);

    // Random bytes are stored raw; their repeat 150 KB later is coded as matches into the raw
    // blocks, beyond the reach of LZVN distances.
    const QByteArray noise = randomBytes(150 * 1024, 5);
    const QByteArray repeated = noise + noise;
    const QByteArray repeatedStream = roundTrip(repeated, "repeated noise");
    const QList<QByteArray> kinds = blockKinds(repeatedStream);
    EXPECT_TRUE(kinds.contains("bvx-"));
    EXPECT_TRUE(kinds.contains("bvx2"));
    EXPECT_LT(repeatedStream.size(), noise.size() + 4096);

    // Runs far longer than the longest match, and literal runs far longer than one triple holds.
    const struct
    {
        const char *name;
        QByteArray input;
    } cases[] = {
        {"one byte repeated", QByteArray(3 * 1024 * 1024, 'x')},
        {"literals between long runs",
         randomBytes(5000, 9) + QByteArray(10000, '\0') + randomBytes(700, 10)
             + QByteArray(9, '\0')},
        {"short period", QByteArray("ab").repeated(20000)},
        {"text then noise", text(20000, 4) + randomBytes(20000, 11) + text(20000, 4)},
    };
    for (const auto &c : cases) {
        roundTrip(c.input, c.name);
    }
    EXPECT_LT(LzfseEncoder::encode(cases[0].input).size(), 8 * 1024);
}

TEST(LzfseEncoder, RandomInputsOfAllSizesRoundTrip)
{
    std::mt19937 random(42);
    for (int round = 0; round < 300; ++round) {
        const qsizetype size = qsizetype(random() % (round < 200 ? 5000 : 70000));
        // Few distinct bytes, so there is something to match at every size.
        QByteArray input(size, '\0');
        const uint32_t alphabet = 1 + random() % 8;
        for (char &c : input) {
            c = char('a' + random() % alphabet);
        }
        roundTrip(input, qPrintable(QStringLiteral("round %1, %2 bytes").arg(round).arg(size)));
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
