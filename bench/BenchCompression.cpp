// LZFSE against zlib on the same inputs, in the same run: our encoder against deflate at level 6
// and our decoder against inflate, on 100 KB and 1 MB of a library dump and of English text.
// The ratios and the compressed sizes are printed after Google Benchmark's table.
#include "bench/RatioReporter.h"

#include "Platform/Compression/LzfseDecoder.h"
#include "Platform/Compression/LzfseEncoder.h"

#include "Quillary/Store/DatabaseDump.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Common words with a skewed choice, sentences and paragraphs, so that the statistics resemble
// prose rather than a word list.
QString englishText(qsizetype size, uint32_t seed)
{
    static const char *const words[] = {
        "the",     "of",    "and",      "to",    "a",      "in",      "is",    "it",     "you",
        "that",    "he",    "was",      "for",   "on",     "are",     "with",  "as",     "his",
        "they",    "be",    "at",       "one",   "have",   "this",    "from",  "or",     "had",
        "by",      "word",  "but",      "what",  "some",   "we",      "can",   "out",    "other",
        "were",    "all",   "there",    "when",  "up",     "use",     "your",  "how",    "said",
        "an",      "each",  "she",      "which", "do",     "their",   "time",  "if",     "will",
        "way",     "about", "many",     "then",  "them",   "write",   "would", "like",   "so",
        "these",   "her",   "long",     "make",  "thing",  "see",     "him",   "two",    "has",
        "look",    "more",  "day",      "could", "go",     "come",    "did",   "number", "sound",
        "no",      "most",  "people",   "my",    "over",   "know",    "water", "than",   "call",
        "first",   "who",   "may",      "down",  "side",   "been",    "now",   "find",   "any",
        "new",     "work",  "part",     "take",  "get",    "place",   "made",  "live",   "where",
        "after",   "back",  "little",   "only",  "round",  "man",     "year",  "came",   "show",
        "every",   "good",  "me",       "give",  "our",    "under",   "name",  "very",   "through",
        "just",    "form",  "sentence", "great", "think",  "say",     "help",  "low",    "line",
        "differ",  "turn",  "cause",    "much",  "mean",   "before",  "move",  "right",  "boy",
        "old",     "too",   "same",     "tell",  "does",   "set",     "three", "want",   "air",
        "well",    "also",  "play",     "small", "end",    "put",     "home",  "read",   "hand",
        "port",    "large", "spell",    "add",   "even",   "land",    "here",  "must",   "big",
        "high",    "such",  "follow",   "act",   "why",    "ask",     "men",   "change", "went",
        "light",   "kind",  "off",      "need",  "house",  "picture", "try",   "us",     "again",
        "animal",  "point", "mother",   "world", "near",   "build",   "self",  "earth",  "father",
        "head",    "stand", "own",      "page",  "should", "country", "found", "answer", "school",
        "grow",    "study", "still",    "learn", "plant",  "cover",   "food",  "sun",    "four",
        "between", "state", "keep",     "eye"};
    // The array has no explicit length, so std::size() is what lets words be added or removed
    // above without touching another number.
    constexpr int count = int(std::size(words));
    // One generator drives both the word choice and the punctuation, so a given seed yields the
    // same text on each call. The benchmarks rely on this for comparing codecs on equal bytes, and
    // adding another draw from it would change the text that follows.
    std::mt19937 random(seed);
    // Rank 0 comes up with probability 0.03 and each later rank a little less often, with a mean
    // near 32, so words early in the list dominate. The distribution has no upper end, hence the
    // modulo below: a rank equal to count wraps round to the first word.
    std::geometric_distribution<int> rank(0.03);
    QString out;
    bool capital = true;
    while (out.size() < size) {
        QString word = QString::fromLatin1(words[rank(random) % count]);
        if (capital) {
            word[0] = word[0].toUpper();
            capital = false;
        }
        out += word;
        // Of the 40 equally likely values, 0 to 2 end a sentence, 3 ends a paragraph, 4 adds a
        // comma and the other 35 give a plain space. A sentence therefore ends after one word in
        // ten on average.
        const uint32_t mark = random() % 40;
        if (mark < 3) {
            out += QStringLiteral(". ");
            capital = true;
        } else if (mark == 3) {
            out += QStringLiteral(".\n\n");
            capital = true;
        } else if (mark == 4) {
            out += QStringLiteral(", ");
        } else {
            out += u' ';
        }
    }
    // The loop stops only after passing the size, so the last word or separator may be cut in the
    // middle to give exactly the requested length.
    out.truncate(size);
    return out;
}

QByteArray englishInput(qsizetype size)
{
    // The words and marks are plain ASCII, so each character becomes one byte in UTF-8 and the
    // result has exactly the requested number of bytes.
    return englishText(size, 11).toUtf8().left(size);
}

// A library dump as the app writes it, of snippets with a few sentences of template each, cut
// to the size.
QByteArray dumpInput(qsizetype size)
{
    std::vector<quillary::SnippetEntity> snippets;
    qsizetype estimate = 0;
    // The real size is known only once the dump is serialized, so the loop sums an estimate and
    // goes 4096 past the target. left() at the end can shorten the dump but not lengthen it, so
    // too low a count of snippets would give an input smaller than its label.
    for (int i = 0; estimate < size + 4096; ++i) {
        quillary::SnippetEntity snippet;
        // The counter is padded with zeros to 12 decimal digits, so snippet 7 ends in
        // 000000000007. The ids stay distinct but share a long prefix, which is repetition the
        // compressors can use.
        snippet.id = QStringLiteral("6C1F7D0E-1111-4A5B-9C3D-%1").arg(i, 12, 10, QLatin1Char('0'));
        // The index is the seed, so names differ between snippets yet are the same in each run.
        // Their length runs from 20 to 49 characters before trimming.
        snippet.name = englishText(20 + i % 30, uint32_t(i)).trimmed();
        snippet.lowercasedName = snippet.name.toLower();
        snippet.keyword = QStringLiteral("kw%1").arg(i);
        // The added text runs from 100 to 499 characters: snippet 11 gets 100 + 407 % 400 = 107.
        // The offset of 1000000 keeps these seeds apart from those of the names, otherwise a
        // template would begin with the same words as its snippet's name.
        snippet.storedTemplate = QStringLiteral("Hello {@text|Name@},\n\n")
            + englishText(100 + (i * 37) % 400, uint32_t(i + 1000000));
        snippet.collection = QStringLiteral("Collection %1").arg(i % 20);
        snippet.tags = QStringList {QStringLiteral("mail"), QStringLiteral("tag%1").arg(i % 50)};
        snippet.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000 + i * 7919LL, Qt::UTC);
        snippet.lastUpdateAt
            = QDateTime::fromMSecsSinceEpoch(1700000500000 + i * 104729LL, Qt::UTC);
        // The name counts twice because its lowercased copy is stored as well, and 400 is a flat
        // allowance for the rest. Snippet 0 has a 22-character greeting, 100 characters of text
        // and a name of at most 20, so it adds at most 122 + 40 + 400 = 562.
        estimate += snippet.storedTemplate->size() + snippet.name.size() * 2 + 400;
        snippets.push_back(std::move(snippet));
    }
    // The cut usually falls inside the JSON, so the result is input for the compressors and not a
    // dump that could be imported.
    return quillary::DatabaseDump::make(std::move(snippets)).toUtf8().left(size);
}

QByteArray deflate6(const QByteArray &input)
{
    // compressBound() gives the largest size zlib can need for this input, so compress2() does not
    // run out of room even on data that does not shrink. The variable works both ways: it goes in
    // as the capacity and comes back as the compressed length.
    uLongf size = compressBound(uLong(input.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(input.constData()), uLong(input.size()), 6)
        != Z_OK) {
        // An empty array stands for failure. A successful call is never empty, since even empty
        // input produces a zlib header and checksum.
        return {};
    }
    out.truncate(qsizetype(size));
    return out;
}

// The caller must pass the uncompressed length, because the zlib stream does not carry it and
// uncompress() fails if the buffer is too small. Allocating and zero-filling that buffer happens
// in here, so it is part of the measured time.
QByteArray inflateAll(const QByteArray &compressed, qsizetype rawSize)
{
    QByteArray out(rawSize, '\0');
    uLongf size = uLongf(rawSize);
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                   reinterpret_cast<const Bytef *>(compressed.constData()),
                   uLong(compressed.size()))
        != Z_OK) {
        return {};
    }
    out.truncate(qsizetype(size));
    return out;
}

// One raw input together with both compressed forms of it. The decoding benchmarks read the stored
// forms, so no compression takes place inside their loops.
struct Input
{
    std::string name;
    QByteArray data;
    QByteArray lzfse;
    QByteArray deflated;
};

std::vector<Input> &inputs()
{
    // Built on the first call, which registerAll() makes before any benchmark runs, so generating
    // and compressing the inputs is never timed. The benchmarks keep pointers to these elements,
    // so the vector must not grow or be reordered after that.
    static std::vector<Input> all = [] {
        std::vector<Input> list;
        for (qsizetype size : {qsizetype(100 * 1000), qsizetype(1000 * 1000)}) {
            // The label becomes part of the benchmark names, giving inputs such as dump_100KB and
            // english_1MB. A further size needs its own label here, or two inputs would share a
            // name and their results could not be told apart.
            const std::string label = size >= 1000 * 1000 ? "1MB" : "100KB";
            list.push_back({"dump_" + label, dumpInput(size), {}, {}});
            list.push_back({"english_" + label, englishInput(size), {}, {}});
        }
        for (Input &input : list) {
            input.lzfse = platform::LzfseEncoder::encode(input.data);
            input.deflated = deflate6(input.data);
        }
        return list;
    }();
    return all;
}

// Registers four benchmarks for each input, named by a prefix plus the input's name. main() builds
// the same strings again to look up the times, so a prefix changed here must be changed there too.
void registerAll()
{
    for (Input &input : inputs()) {
        // The lambdas run long after this loop has ended, so they capture a pointer to the element
        // in the static vector by value.
        const Input *in = &input;
        const auto bytes = int64_t(in->data.size());
        benchmark::RegisterBenchmark(
            ("BM_LzfseEncode_" + in->name).c_str(), [in, bytes](benchmark::State &state) {
                for (auto _ : state) {
                    benchmark::DoNotOptimize(platform::LzfseEncoder::encode(in->data));
                }
                // Throughput is counted in uncompressed bytes in all four benchmarks, also when
                // decoding, so their figures can be compared directly whatever the compression
                // ratio.
                state.SetBytesProcessed(state.iterations() * bytes);
            });
        benchmark::RegisterBenchmark(("BM_Deflate6_" + in->name).c_str(),
                                     [in, bytes](benchmark::State &state) {
                                         for (auto _ : state) {
                                             benchmark::DoNotOptimize(deflate6(in->data));
                                         }
                                         state.SetBytesProcessed(state.iterations() * bytes);
                                     });
        benchmark::RegisterBenchmark(
            ("BM_LzfseDecode_" + in->name).c_str(), [in, bytes](benchmark::State &state) {
                for (auto _ : state) {
                    const auto result = platform::LzfseDecoder::decode(in->lzfse, bytes);
                    if (!result.ok()) {
                        // SkipWithError() only marks the run as failed and does not leave the
                        // loop, so the break is needed.
                        state.SkipWithError("decoding failed");
                        break;
                    }
                    benchmark::DoNotOptimize(result.data);
                }
                state.SetBytesProcessed(state.iterations() * bytes);
            });
        benchmark::RegisterBenchmark(
            ("BM_Inflate_" + in->name).c_str(), [in, bytes](benchmark::State &state) {
                for (auto _ : state) {
                    benchmark::DoNotOptimize(inflateAll(in->deflated, bytes));
                }
                state.SetBytesProcessed(state.iterations() * bytes);
            });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Initialize() takes the benchmark flags out of argv, and it must come before the benchmarks
    // are run.
    benchmark::Initialize(&argc, argv);
    registerAll();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The sizes come from the stored inputs and not from the measurements, so they are printed
    // even for benchmarks that a filter left out.
    for (const Input &input : inputs()) {
        const std::string n = input.name;
        reporter.printRatio(("BM_LzfseDecode_" + n).c_str(), ("BM_Inflate_" + n).c_str(),
                            " (time; goal: at most 1x)");
        reporter.printRatio(("BM_LzfseEncode_" + n).c_str(), ("BM_Deflate6_" + n).c_str(),
                            " (time)");
        // The percentage is the compressed size over the raw size, so smaller is better: 35,000
        // bytes left of 100,000 print as 35.0%.
        std::printf("%s: %lld bytes; LZFSE %lld (%.1f%%), deflate 6 %lld (%.1f%%)\n", n.c_str(),
                    static_cast<long long>(input.data.size()),
                    static_cast<long long>(input.lzfse.size()),
                    100.0 * double(input.lzfse.size()) / double(input.data.size()),
                    static_cast<long long>(input.deflated.size()),
                    100.0 * double(input.deflated.size()) / double(input.data.size()));
        // The timed loop checks only that decoding reports success. Comparing the bytes is done
        // here, once per input, where it costs no measured time.
        const auto check = platform::LzfseDecoder::decode(input.lzfse, input.data.size());
        if (!check.ok() || check.data != input.data) {
            std::printf("%s: LZFSE round trip FAILED\n", n.c_str());
        }
    }
    benchmark::Shutdown();
    return 0;
}
