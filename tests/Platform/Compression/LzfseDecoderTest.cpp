/*
 * Checks LzfseDecoder::decode() from two sides: streams with a known output must decode to exactly
 * that output, and damaged or oversized ones must fail with a given error and no data. Inputs are
 * fixture pairs read from disk and small streams that the helpers below assemble by putting a
 * block header in front of a hand-written payload. The "abcd" blocks serve both sides, first
 * decoded as they are, then changed in one respect to provoke one error. The tests share constants
 * but no mutable state, so they can run in any order; the fixture tests need QUILLARY_SOURCE_DIR
 * to point at the source tree.
 */
#include "Platform/Compression/LzfseDecoder.h"

#include "LzfseTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using platform::LzfseDecoder;
using Error = platform::LzfseDecoder::Error;
using namespace lzfsetest;

namespace {

// Output ceiling for tests that are not about the limit itself. The fixtures must decode to no
// more than this, and the oversized cases must declare more.
constexpr qsizetype limit = 16 * 1024 * 1024;

const QByteArray endBlock = QByteArrayLiteral("bvx$");

QByteArray rawBlock(const QByteArray &data)
{
    // The 8-byte header is the magic and the data length, little-endian. Empty data gives a valid
    // block that produces nothing.
    return QByteArrayLiteral("bvx-") + u32(uint32_t(data.size())) + data;
}

// rawBytes is taken from the caller and not derived from the payload, so a test can declare a size
// the instructions do not produce. The payload size sits at offset 8, where one of the malformed
// cases overwrites it.
QByteArray lzvnBlock(uint32_t rawBytes, const QByteArray &payload)
{
    return QByteArrayLiteral("bvxn") + u32(rawBytes) + u32(uint32_t(payload.size())) + payload;
}

// The LZVN end instruction is the byte 06 followed by seven zeros, 8 bytes in all. hex() uses no
// static object of its own file, so calling it during static initialization does not depend on the
// order in which files are initialized.
const QByteArray lzvnEnd = hex("0600000000000000");

// 21 x "a": a literal and a match at distance 1, a match on the previous distance, literals.
QByteArray runOfAStream()
{
    // 68 01 61 is one literal "a" and a match of 8 at distance 1 (9 bytes so far), f9 a match of 9
    // at the same distance (18), e3 three literals (21), and 06 with its zeros ends the block. The
    // malformed LZVN cases further down are variations of these bytes.
    return lzvnBlock(21, hex("680161f9e36161610600000000000000")) + endBlock;
}

// "abcdabcd" as a v2 block (the table packed with the prefix code).
QByteArray abcdV2Stream()
{
    // The fixed header fields take 32 bytes. The header size is at offset 24: 0x85 = 133, so the
    // packed table fills the 101 bytes from 32 to 132. After it come 1 byte of literal payload, 9
    // bytes of LMD payload and the end block, 147 bytes in total. The contents match abcdBlock(),
    // and changing the length of any part means updating the packed sizes too.
    return hex("62767832080000000400100000010070"
               "00000420c00900008500000000000000"
               "008f0200000000f02800000000008f0e"
               "00000000000000000000000000000000"
               "00000000000000000000000000000000"
               "000000000000c0a3f3e83c3a8f0e0000"
               "00000000000000000000000000000000"
               "00000000000000000000000000000000"
               "0000000000"
               "00"
               "000000000000000000"
               "62767824");
}

// Drops the end block, so that streams can be joined into one with several blocks.
QByteArray blocksOf(const QByteArray &stream)
{
    // The 4 bytes are the end block, which must be the last thing in the stream; trailing bytes
    // after it would make this cut the wrong part.
    return stream.left(stream.size() - 4);
}

TEST(LzfseDecoder, DecodesEveryReferenceFixtureToItsPair)
{
    const QStringList names = fixtureNames();
    // An unreadable manifest yields an empty list, and the loop below would then pass without
    // testing anything.
    ASSERT_GE(names.size(), 10) << qPrintable(fixtureDir());
    for (const QString &name : names) {
        const QByteArray compressed = fixture(name, ".lzfse");
        const QByteArray raw = fixture(name, ".raw");
        // readFile() returns an empty array for a missing file, so a lost fixture is reported here
        // and not as a decoder error. The raw side is not checked this way because an empty output
        // can be legitimate.
        ASSERT_FALSE(compressed.isEmpty()) << qPrintable(name);
        const LzfseDecoder::Result result = LzfseDecoder::decode(compressed, limit);
        EXPECT_TRUE(result.ok()) << qPrintable(name) << ": " << LzfseDecoder::describe(result.error)
                                 << " at " << result.errorOffset;
        EXPECT_EQ(result.data, raw) << qPrintable(name);
    }
}

// Any folder of pairs, for example a larger set written by another encoder.
TEST(LzfseDecoder, DecodesTheFoldersNamedByTheEnvironment)
{
    const QString folder = qEnvironmentVariable("QUILLARY_LZFSE_FIXTURES");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "QUILLARY_LZFSE_FIXTURES is not set";
    }
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.lzfse")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << qPrintable(folder);
    for (const QString &file : files) {
        // Drops the 6 characters of ".lzfse" to get the name both files of the pair share.
        const QString base = folder + u'/' + file.chopped(6);
        const QByteArray raw = readFile(base + QStringLiteral(".raw"));
        // The limit is the exact size of the expected output, so a stream that decodes to even one
        // byte more fails with an error instead of a data mismatch.
        const LzfseDecoder::Result result
            = LzfseDecoder::decode(readFile(base + QStringLiteral(".lzfse")), raw.size());
        EXPECT_TRUE(result.ok()) << qPrintable(file) << ": "
                                 << LzfseDecoder::describe(result.error);
        EXPECT_EQ(result.data, raw) << qPrintable(file);
    }
}

// The expected values are written by hand, so these cases do not depend on the fixtures. The no-op
// case is the 21-byte run with 0e and 16 bytes inserted between its instructions, which must
// change neither the output nor the remembered distance.
TEST(LzfseDecoder, DecodesTheHandWrittenBlocksOfEveryKind)
{
    const struct
    {
        const char *name;
        QByteArray stream;
        QByteArray expected;
    } cases[] = {
        {"only the end block", endBlock, {}},
        {"empty raw block", rawBlock({}) + endBlock, {}},
        {"lzvn run", runOfAStream(), QByteArray(21, 'a')},
        {"v2 abcd", abcdV2Stream(), "abcdabcd"},
        {"v1 abcd", abcdBlock().bytes() + endBlock, "abcdabcd"},
        {"lzvn no-ops are skipped",
         lzvnBlock(21, hex("0e680161f9160ee36161610600000000000000")) + endBlock,
         QByteArray(21, 'a')},
        {"bytes after the end block are not part of the stream",
         rawBlock("xyz") + endBlock + rawBlock("more") + endBlock, "xyz"},
    };
    for (const auto &c : cases) {
        const LzfseDecoder::Result result = LzfseDecoder::decode(c.stream, limit);
        EXPECT_TRUE(result.ok()) << c.name << ": " << LzfseDecoder::describe(result.error);
        EXPECT_EQ(result.data, c.expected) << c.name;
    }
}

// Blocks of all kinds one after another, with matches reaching back into earlier blocks.
TEST(LzfseDecoder, JoinsSeveralBlocksAndSharesTheHistoryBetweenThem)
{
    QByteArray stream;
    QByteArray expected;
    for (const char *name : {"text_raw_short", "v1_text_4096", "text_lzvn_short", "text_4096",
                             "run_a_21", "random_4096", "byte_1", "run_ff_64k"}) {
        stream += blocksOf(fixture(QLatin1String(name), ".lzfse"));
        expected += fixture(QLatin1String(name), ".raw");
    }
    // An LZVN block copying the last 8 bytes of the output (from the block before it), then an
    // LZFSE block whose single match reaches 4 bytes back.
    stream += rawBlock("0123456789");
    expected += "0123456789";
    // 28 08 is a match of 8 bytes with no literals at distance 8. With "0123456789" just written
    // by the raw block it yields "23456789", so it works only if the LZVN decoder can see output
    // from before its own block.
    stream += lzvnBlock(8, hex("2808") + lzvnEnd);
    expected += "23456789";
    // The triple copies "abcd" from the 4 literals of its own block. Appended here, it also shows
    // that the block decodes the same when output already precedes it.
    stream += blocksOf(abcdV2Stream());
    expected += "abcdabcd";
    stream += endBlock;

    const LzfseDecoder::Result result = LzfseDecoder::decode(stream, limit);
    ASSERT_TRUE(result.ok()) << LzfseDecoder::describe(result.error) << " at "
                             << result.errorOffset;
    EXPECT_EQ(result.data, expected);
}

TEST(LzfseDecoder, EveryCutOfAStreamIsTruncated)
{
    for (const QString &name : fixtureNames()) {
        const QByteArray compressed = fixture(name, ".lzfse");
        // Stops one byte short of the full size, since the whole stream is valid. Even a cut that
        // falls between two blocks must count as truncated, because the end block is then absent.
        // Length 0 covers empty input.
        for (qsizetype length = 0; length < compressed.size(); ++length) {
            const LzfseDecoder::Result result
                = LzfseDecoder::decode(compressed.left(length), limit);
            ASSERT_EQ(result.error, Error::truncated) << qPrintable(name) << " cut to " << length;
            EXPECT_TRUE(result.data.isEmpty());
        }
    }
}

TEST(LzfseDecoder, StopsAtTheOutputLimitOfTheCaller)
{
    for (const QString &name : fixtureNames()) {
        const QByteArray compressed = fixture(name, ".lzfse");
        const qsizetype size = fixture(name, ".raw").size();
        EXPECT_TRUE(LzfseDecoder::decode(compressed, size).ok()) << qPrintable(name);
        // The limit is inclusive: a limit equal to the output size succeeds above, and one byte
        // less must fail without handing back the part already decoded.
        const LzfseDecoder::Result over = LzfseDecoder::decode(compressed, size - 1);
        EXPECT_EQ(over.error, Error::outputLimit) << qPrintable(name);
        EXPECT_TRUE(over.data.isEmpty());
    }
    // A few bytes may declare gigabytes: refused before anything is allocated or decoded.
    const QByteArray expanding = lzvnBlock(0xFFFFFFF0u, hex("e16af0ff") + lzvnEnd) + endBlock;
    // The block declares 0xFFFFFFF0 bytes against a 16 MiB limit, while its payload is one
    // literal, one match of 271 and the end instruction. Getting outputLimit rather than
    // sizeMismatch shows that the declared size is tested before the produced size.
    EXPECT_EQ(LzfseDecoder::decode(expanding, limit).error, Error::outputLimit);
}

TEST(LzfseDecoder, RejectsMalformedStreamsWithTheirReason)
{
    // This block decodes without error in the test of hand-written blocks, so a failure below
    // comes from the change made to it.
    const V1Block abcd = abcdBlock();
    // Works on a fresh copy for each case, so changes do not add up. The payload sizes in the
    // header are computed by bytes() after the change, which keeps them consistent when a case
    // shortens a payload.
    auto v1 = [&](auto change) {
        V1Block block = abcd;
        change(block);
        return block.bytes() + endBlock;
    };
    const QByteArray abcdV2 = abcdV2Stream();
    // Used with offset 24, the low byte of the header size, whose valid value is 0x85 (133). 31 is
    // below the fixed part, 0x84 and 0x86 miss the end of the table by one byte either way, and
    // 0xF0 (240) runs past the 147 bytes of the stream.
    auto v2Byte = [&](int at, char value) {
        QByteArray stream = abcdV2;
        stream[at] = value;
        return stream;
    };

    // In the LZVN cases e1 61 is a single literal "a". A following 00 00 is a match of 3 at
    // distance 0, and 00 02 one at distance 2 with just 1 byte written. f3 and 46 61 reuse the
    // previous distance, which a new block does not have, even after a raw block has filled the
    // output.
    const struct
    {
        const char *name;
        QByteArray stream;
        // Where a stream breaks more than one rule, this also fixes which check comes first. The
        // raw block declaring 0xFFFFFFFF bytes exceeds the output limit as well, yet must be
        // reported as truncated.
        Error expected;
    } cases[] = {
        // Stream framing
        {"empty input", {}, Error::truncated},
        {"partial magic", "bvx", Error::truncated},
        {"no end block", rawBlock("abc"), Error::truncated},
        {"unknown magic", QByteArrayLiteral("bvxz") + endBlock, Error::unknownBlock},
        {"raw block declaring 4 GiB", QByteArrayLiteral("bvx-\xff\xff\xff\xff") + endBlock,
         Error::truncated},
        {"lzvn payload longer than the input",
         lzvnBlock(21, {}).replace(8, 4, u32(1000)) + endBlock, Error::truncated},
        {"v2 header longer than the input", v2Byte(24, char(0xF0)), Error::truncated},
        // LZVN
        {"lzvn block producing nothing", lzvnBlock(0, lzvnEnd) + endBlock, Error::invalidHeader},
        {"lzvn distance 0", lzvnBlock(4, hex("e1610000") + lzvnEnd) + endBlock,
         Error::invalidDistance},
        {"lzvn distance before the output", lzvnBlock(4, hex("e1610002") + lzvnEnd) + endBlock,
         Error::invalidDistance},
        {"lzvn match on a previous distance at the block start",
         lzvnBlock(4, hex("e161f3") + lzvnEnd) + endBlock, Error::invalidDistance},
        {"lzvn previous-distance form at the block start",
         lzvnBlock(4, hex("4661") + lzvnEnd) + endBlock, Error::invalidDistance},
        {"lzvn previous distance is not kept across blocks",
         rawBlock("aaaa") + lzvnBlock(3, hex("f3") + lzvnEnd) + endBlock, Error::invalidDistance},
        {"lzvn undefined opcode", lzvnBlock(4, hex("e161701e") + lzvnEnd) + endBlock,
         Error::invalidPayload},
        {"lzvn without end instruction", lzvnBlock(21, hex("680161f9e3616161")) + endBlock,
         Error::invalidPayload},
        {"lzvn bytes after the end instruction",
         lzvnBlock(21, hex("680161f9e3616161060000000000000000")) + endBlock,
         Error::invalidPayload},
        {"lzvn literals past the payload", lzvnBlock(21, hex("680161f9ef")) + endBlock,
         Error::invalidPayload},
        {"lzvn operand past the payload", lzvnBlock(21, hex("680161f907")) + endBlock,
         Error::invalidPayload},
        {"lzvn producing more than declared",
         lzvnBlock(20, hex("680161f9e36161610600000000000000")) + endBlock, Error::sizeMismatch},
        {"lzvn producing less than declared",
         lzvnBlock(22, hex("680161f9e36161610600000000000000")) + endBlock, Error::sizeMismatch},
        // LZFSE header fields
        {"v2 header size below 32", v2Byte(24, 31), Error::invalidHeader},
        {"v2 table followed by an unread byte", v2Byte(24, char(0x86)), Error::invalidHeader},
        {"v2 table cut short", v2Byte(24, char(0x84)), Error::invalidHeader},
        {"v1 literal count not a multiple of 4", v1([](V1Block &b) { b.literalCount = 5; }),
         Error::invalidHeader},
        {"v1 more literals than a block holds", v1([](V1Block &b) { b.literalCount = 40004; }),
         Error::invalidHeader},
        {"v1 more matches than a block holds", v1([](V1Block &b) { b.matchCount = 10001; }),
         Error::invalidHeader},
        {"v1 literal state out of range", v1([](V1Block &b) { b.literalState[3] = 1024; }),
         Error::invalidHeader},
        {"v1 L state out of range", v1([](V1Block &b) { b.lState = 64; }), Error::invalidHeader},
        {"v1 D state out of range", v1([](V1Block &b) { b.dState = 256; }), Error::invalidHeader},
        {"v1 literal bits out of range", v1([](V1Block &b) { b.literalBits = 1; }),
         Error::invalidHeader},
        {"v1 lmd bits out of range", v1([](V1Block &b) { b.lmdBits = -8; }), Error::invalidHeader},
        // Tables
        {"literal table over its states", v1([](V1Block &b) { b.literalFrequencies['e'] = 1; }),
         Error::invalidTable},
        {"D table over its states", v1([](V1Block &b) { b.dFrequencies[0] = 1; }),
         Error::invalidTable},
        {"empty L table with a match to decode", v1([](V1Block &b) { b.lFrequencies[4] = 0; }),
         Error::invalidTable},
        {"empty literal table with literals to decode",
         v1([](V1Block &b) { b.literalFrequencies.fill(0); }), Error::invalidTable},
        {"state on an unassigned slot", v1([](V1Block &b) {
             // The L table has 64 states. With a frequency of 63 the symbol covers states 0 to 62,
             // so state 63 is within the allowed range but belongs to no symbol.
             b.lFrequencies[4] = 63;
             b.lState = 63;
         }),
         Error::invalidPayload},
        // Bit streams and triples
        {"nonzero padding bits", v1([](V1Block &b) { b.lmdPayload[8] = char(0x80); }),
         Error::invalidPayload},
        {"lmd stream read before its start", v1([](V1Block &b) {
             // One byte with no padding offers 8 bits, fewer than the 15 that distance symbol 60
             // asks for.
             b.lmdPayload = QByteArray(1, '\0');
             b.lmdBits = 0;
             b.dFrequencies[4] = 0;
             b.dFrequencies[60] = 256; // 15 extra bits
         }),
         Error::invalidPayload},
        {"literal stream read before its start", v1([](V1Block &b) { b.literalPayload.clear(); }),
         Error::invalidPayload},
        {"distance 0 in the first triple", v1([](V1Block &b) {
             // Symbol 0 means "use the previous distance again", and the first triple has none to
             // repeat. The 256 states move over whole, so the table itself stays valid.
             b.dFrequencies[4] = 0;
             b.dFrequencies[0] = 256;
         }),
         Error::invalidDistance},
        {"distance before the output", v1([](V1Block &b) {
             // Symbol 5 stands for distances from 6 up, while the 4 literals of the triple are the
             // only output so far.
             b.dFrequencies[4] = 0;
             b.dFrequencies[5] = 256; // 6
         }),
         Error::invalidDistance},
        {"more literals used than decoded", v1([](V1Block &b) {
             // Symbol 5 asks for 5 literals where the block holds 4. rawBytes becomes 5 + 4 = 9 so
             // that the declared size agrees and the literal count is what fails.
             b.lFrequencies[4] = 0;
             b.lFrequencies[5] = 64;
             b.rawBytes = 9;
         }),
         Error::invalidPayload},
        {"v1 producing less than declared", v1([](V1Block &b) { b.rawBytes = 9; }),
         Error::sizeMismatch},
        {"v1 declaring more than the output limit", v1([](V1Block &b) { b.rawBytes = 0xFFFFFFFF; }),
         Error::outputLimit},
        {"v1 producing more than declared", v1([](V1Block &b) { b.rawBytes = 7; }),
         Error::sizeMismatch},
    };
    for (const auto &c : cases) {
        const LzfseDecoder::Result result = LzfseDecoder::decode(c.stream, limit);
        EXPECT_EQ(result.error, c.expected)
            << c.name << ": got " << LzfseDecoder::describe(result.error);
        // A caller must not receive partial output along with an error, even when earlier blocks
        // decoded correctly.
        EXPECT_TRUE(result.data.isEmpty()) << c.name;
    }
}

} // namespace
