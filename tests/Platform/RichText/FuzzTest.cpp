/*
 * Feeds damaged and extreme input to RtfReader and Rtfd and checks for a bounded result within a
 * time limit, not for particular text. Valid documents made from richSample() and the handwritten
 * foreignSample are cut at each length or altered by mutate(), and expectBounded() weighs what was
 * read against the size of the input. Refusing damaged input is a permitted outcome.
 */
#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/RtfReader.h"
#include "Platform/RichText/RtfWriter.h"
#include "Platform/RichText/Rtfd.h"

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

using platform::AttributedString;
using platform::Rtfd;
using platform::RtfReader;
using platform::RtfWriter;
using platform::TextAttachment;
using platform::TextAttributes;

// Truncated, garbled and spliced documents fed to the readers: they must return (no crash, no
// hang) with output that stays proportional to the input.
namespace {

using Clock = std::chrono::steady_clock;

// Brings many kinds of output into one document: font, colour, link, indent, characters that RTF
// must escape, a character outside the Basic Multilingual Plane and two image types.
AttributedString richSample()
{
    TextAttributes styled;
    styled.fontFamily = QStringLiteral("Serif");
    styled.fontSize = 11;
    styled.bold = true;
    styled.foregroundColor = QColor(1, 2, 3);
    styled.link = QStringLiteral("https://example.com/");
    styled.paragraphStyle.headIndent = 20;
    TextAttachment png;
    png.contents = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    png.fileType = TextAttachment::pngType;
    png.displaySize = QSizeF(10, 10);
    TextAttachment gif;
    gif.contents = "GIF89a";
    gif.fileType = TextAttachment::gifType;
    AttributedString text(QStringLiteral("Caf\u00e9 \U0001F600 {x}\\\n"), styled);
    text.append(AttributedString::fromAttachment(png));
    text.append(QStringLiteral("\ttail \u4e2d"));
    text.append(AttributedString::fromAttachment(gif));
    return text;
}

const QByteArray foreignSample
    = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
      "{\\f1\\fnil\\fcharset128 Mincho;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "{\\*\\expandedcolortbl;;}\\pard\\pardirnatural\\partightenfactor0\\f0\\fs24 \\cf0 A\\uc2"
      "\\u12354\\'82\\'a0{\\f1 \\'82\\'a0}{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt x}}"
      "{\\pict\\pngblip\\bin4 abcd}{\\*\\shppict{\\pict\\jpegblip ffd8}}\\\n"
      "{\\NeXTGraphic a.png}\xac\\line\\tab\\emdash}";

// Pieces that mutate() inserts, such as control words cut short, lengths beyond the data and lone
// braces. The NUL is built by count, because a literal would end at it and give an empty array.
const std::vector<QByteArray> tokens = {
    "{",
    "}",
    "\\",
    "\\*",
    "\\'",
    "\\'8",
    "\\u",
    "\\u-",
    "\\uc9",
    "\\bin",
    "\\bin9999999",
    "\\pict",
    "\\fonttbl",
    "\\colortbl",
    "\\field",
    "\\fldinst",
    "\\fldrslt",
    "\\f",
    "\\fs",
    "\\cf99",
    "\\rtfdattachment",
    ";",
    "\"",
    "\n",
    "\xff",
    QByteArray(1, '\0'),
    "-",
    "9999999999",
};

// Applies up to eight edits to its own copy. The randomness comes from the caller's generator
// alone, so the same seed repeats the same series of inputs.
QByteArray mutate(QByteArray input, std::mt19937 &random)
{
    std::uniform_int_distribution<int> kind(0, 4);
    const int edits = 1 + static_cast<int>(random() % 8);
    // Truncating at 0 or removing the last bytes can empty the input, and the next % input.size()
    // would then divide by zero, so this is checked before each edit.
    for (int e = 0; e < edits && !input.isEmpty(); ++e) {
        const qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(input.size()));
        switch (kind(random)) {
        case 0:
            input.truncate(at);
            break;
        case 1:
            input[at] = static_cast<char>(random() & 0xFF);
            break;
        case 2:
            input.insert(at, tokens[random() % tokens.size()]);
            break;
        case 3:
            // Takes out at most 15 bytes, fewer near the end of the input.
            input.remove(at, static_cast<qsizetype>(random() % 16));
            break;
        default: {
            // Splice a piece of the document into another place.
            const qsizetype from
                = static_cast<qsizetype>(random() % static_cast<unsigned>(input.size()));
            // mid() returns a separate array, so inserting part of the input into itself does not
            // read bytes that are being moved.
            input.insert(at, input.mid(from, static_cast<qsizetype>(random() % 64)));
            break;
        }
        }
    }
    return input;
}

// For 100 bytes of input, at most 202 characters and 100 bytes of attachment contents may come
// back. This catches a reader that multiplies data or believes a length the input does not hold.
void expectBounded(const QByteArray &input, const std::optional<AttributedString> &text)
{
    if (!text) {
        return;
    }
    ASSERT_LE(text->length(), 2 * input.size() + 2);
    qsizetype attachmentBytes = 0;
    for (const auto &entry : text->attachments()) {
        attachmentBytes += entry.attachment.contents.size();
    }
    ASSERT_LE(attachmentBytes, input.size());
}

} // namespace

TEST(FuzzTest, EveryPrefixOfADocumentReads)
{
    const AttributedString sample = richSample();
    const QByteArray rtf = RtfWriter::write(sample);
    const QByteArray rtfd = Rtfd::write(sample).value();
    for (const QByteArray &document : {rtf, foreignSample}) {
        // Runs from the empty prefix to the whole document. Cut RTF may be read or refused, so
        // only the bounds are checked.
        for (qsizetype length = 0; length <= document.size(); ++length) {
            const QByteArray prefix = document.left(length);
            expectBounded(prefix, RtfReader::read(prefix));
        }
    }
    // Stops one byte short: a cut container must be refused, while the complete one after the loop
    // must be read.
    for (qsizetype length = 0; length < rtfd.size(); ++length) {
        EXPECT_FALSE(Rtfd::read(rtfd.left(length)).ok()) << length;
    }
    EXPECT_TRUE(Rtfd::read(rtfd).ok());
}

TEST(FuzzTest, GarbledDocumentsNeverCrashOrHang)
{
    // The fixed seed makes the rounds repeat, so the round number printed on a failure leads back
    // to its input.
    std::mt19937 random(20240601);
    const AttributedString sample = richSample();
    const std::vector<QByteArray> seeds
        = {RtfWriter::write(sample), foreignSample, Rtfd::write(sample).value()};
    const auto start = Clock::now();
    int rounds = 0;
    // Ends after 20000 rounds or about 8 seconds, whichever comes first. The check after the loop
    // keeps a very slow run from passing with little tested.
    for (; rounds < 20000 && Clock::now() - start < std::chrono::seconds(8); ++rounds) {
        const QByteArray input = mutate(seeds[rounds % seeds.size()], random);
        const auto before = Clock::now();
        // Both readers get the input whatever seed it grew from, so each also meets the other's
        // format.
        const std::optional<AttributedString> text = RtfReader::read(input);
        expectBounded(input, text);
        const auto container = Rtfd::read(input);
        if (container.ok()) {
            expectBounded(input, container.value());
        } else {
            ASSERT_FALSE(container.error().message.isEmpty());
        }
        ASSERT_LT(Clock::now() - before, std::chrono::milliseconds(500)) << rounds;
    }
    EXPECT_GT(rounds, 500);
}

TEST(FuzzTest, PathologicalInputsStayFast)
{
    // Each input repeats one construct or stretches one element, such as 2,000,000 braces, 50,000
    // fonts or a control word of 1,000,000 letters. Work that grows with the square of the count
    // would show here as a missed time limit.
    const std::vector<QByteArray> inputs = {
        "{\\rtf1" + QByteArray(2'000'000, '{'),
        "{\\rtf1" + QByteArray(2'000'000, '}'),
        "{\\rtf1\\uc64" + QByteArray("\\u1").repeated(50'000),
        "{\\rtf1{\\fonttbl" + QByteArray("\\f1 x;").repeated(50'000) + "}",
        "{\\rtf1{\\colortbl" + QByteArray("\\red1;").repeated(50'000) + "}\\cf199999 x",
        "{\\rtf1"
            + QByteArray("{\\field{\\*\\fldinst HYPERLINK \"a\"}{\\fldrslt b}}").repeated(50'000),
        "{\\rtf1{\\pict\\pngblip " + QByteArray(2'000'000, 'a') + "}}",
        "{\\rtf1" + QByteArray("\\b x\\b0 y").repeated(50'000),
        "{\\rtf1\\" + QByteArray(1'000'000, 'a') + "123456789012345678901234567890 x}",
    };
    for (const QByteArray &input : inputs) {
        const auto before = Clock::now();
        expectBounded(input, RtfReader::read(input));
        // Prints only the first 40 bytes, as some inputs run to megabytes.
        EXPECT_LT(Clock::now() - before, std::chrono::seconds(5)) << input.left(40).toStdString();
    }
}
