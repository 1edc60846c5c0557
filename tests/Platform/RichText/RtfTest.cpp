/*
 * Checks the conversion between AttributedString and RTF bytes in both directions. Some tests
 * write a text with RtfWriter and read it back with RtfReader, so a mismatch can come from either
 * side; a few also look at the raw bytes in between. The others feed hand-written RTF to the
 * reader alone: dialects, code pages, skipped groups, pictures, and broken or extreme input. Table
 * tests go through readPlain and compare the text without its attributes. Tests of formatting look
 * attributes up by character position, so changing a sample text means recounting those positions.
 */
#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/RtfReader.h"
#include "Platform/RichText/RtfWriter.h"

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

using platform::AttributedString;
using platform::RtfReader;
using platform::RtfWriter;
using platform::TextAlignment;
using platform::TextAttachment;
using platform::TextAttributes;

namespace {

// A rejected input becomes a visible marker string, so a table test reports it as an ordinary
// mismatch and goes on with the next case instead of dereferencing an empty optional.
QString readPlain(const QByteArray &rtf)
{
    const std::optional<AttributedString> text = RtfReader::read(rtf);
    return text ? text->string() : QStringLiteral("<none>");
}

QByteArray tinyPng()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                               "1f15c4890000000d4944415478da63f8cfc0f01f0005000201a0e8e1"
                               "2f0000000049454e44ae426082");
}

} // namespace

TEST(RtfTest, WrittenAttributesReadBackUnchanged)
{
    // The values are chosen to survive RTF's integer units: 13.5 points is 27 half-points, and the
    // indents are whole numbers of twips, 20 to the point. A size such as 13.3 could not come back
    // equal.
    TextAttributes styled;
    styled.fontFamily = QStringLiteral("Liberation Serif");
    styled.fontSize = 13.5;
    styled.bold = true;
    styled.italic = true;
    styled.underline = true;
    styled.strikethrough = true;
    styled.foregroundColor = QColor(200, 10, 20);
    styled.backgroundColor = QColor(0x12, 0x34, 0x56);
    styled.paragraphStyle.alignment = TextAlignment::center;
    styled.paragraphStyle.headIndent = 36;
    // RTF stores the first-line indent relative to the left indent, while this field counts from
    // the margin: 54 against a headIndent of 36 is a difference of 18 points, or 360 twips.
    styled.paragraphStyle.firstLineHeadIndent = 54;
    styled.paragraphStyle.tailIndent = 18;
    // Paragraph properties in RTF hold for the whole paragraph, including its end. The newline
    // therefore carries the same paragraph style as the words before it; otherwise the runs read
    // back could not equal the runs written.
    TextAttributes paragraphEnd;
    paragraphEnd.paragraphStyle = styled.paragraphStyle;
    TextAttributes linked;
    // Braces and the backslash are RTF syntax, so the target comes back intact only if the writer
    // escapes them inside the field instruction too.
    linked.link = QStringLiteral("https://example.com/path?q=x&y={1}\\");
    linked.fontFamily = QStringLiteral("Courier");
    TextAttributes right;
    right.paragraphStyle.alignment = TextAlignment::right;
    TextAttachment image;
    image.contents = tinyPng();
    image.fileType = TextAttachment::pngType;
    image.displaySize = QSizeF(24, 12.5);

    // The sample mixes a character that Windows-1252 has, others that it lacks, a surrogate pair,
    // RTF's own syntax characters, a tab and a line separator, which must not turn into a
    // paragraph end.
    AttributedString text(QStringLiteral("Plain café, \u20ac, \u4e2d\u6587, \U0001F600 and "
                                         "\\{braces}\ttab\u2028line"));
    text.append(QStringLiteral("\n"));
    text.append(QStringLiteral("Styled \u00fcber"), styled);
    text.append(QStringLiteral("\n"), paragraphEnd);
    text.append(QStringLiteral("link"), linked);
    text.append(QStringLiteral(" "));
    text.append(AttributedString::fromAttachment(image));
    text.append(QStringLiteral("\n\n"));
    // The last paragraph has no newline after it, so its alignment must survive without a closing
    // paragraph mark.
    text.append(QStringLiteral("right"), right);

    const QByteArray rtf = RtfWriter::write(text);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    for (const char c : rtf) {
        // Without the cast, a platform with signed char would see bytes from 0x80 up as negative
        // numbers, and they would pass the comparison.
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit";
    }
    const std::optional<AttributedString> read = RtfReader::read(rtf);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->string(), text.string());
    const auto expectedRuns = text.runs();
    const auto readRuns = read->runs();
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same counter.
    ASSERT_EQ(readRuns.size(), expectedRuns.size());
    for (std::size_t i = 0; i < readRuns.size(); ++i) {
        EXPECT_EQ(readRuns[i].range, expectedRuns[i].range) << i;
        EXPECT_TRUE(readRuns[i].attributes == expectedRuns[i].attributes) << "run " << i;
    }
    EXPECT_EQ(*read, text);
}

TEST(RtfTest, WriterEscapesAndFallsBack)
{
    // This link does not come back as it went in: each quote is percent-encoded as %22, which
    // keeps the address usable.
    TextAttributes quoted;
    quoted.link = QStringLiteral("https://example.com/?q=\"x\"");
    const auto link
        = RtfReader::read(RtfWriter::write(AttributedString(QStringLiteral("l"), quoted)));
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->attributes(0).link, QStringLiteral("https://example.com/?q=%22x%22"))
        << "a quote cannot stand inside the field's quoted target";

    // Each character outside ASCII is written as its decimal code unit followed by a one-character
    // fallback for old readers. U+00E9 is 233 with the 1252 byte e9, the euro sign is 8364 with
    // byte 80, and U+0100 is 256 with a question mark because 1252 has no such letter.
    const QByteArray rtf = RtfWriter::write(AttributedString(QStringLiteral("a\\b{c}é€\u0100")));
    EXPECT_TRUE(rtf.contains("a\\\\b\\{c\\}"));
    EXPECT_TRUE(rtf.contains("\\u233\\'e9"));
    EXPECT_TRUE(rtf.contains("\\u8364\\'80"));
    EXPECT_TRUE(rtf.contains("\\u256?"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl"));
    // The semicolon right after the control word is an empty entry 0, which stands for the default
    // colour. It is there even though this text sets no colour.
    EXPECT_TRUE(rtf.contains("{\\colortbl;"));
}

TEST(RtfTest, EveryLineEndIsOneParagraph)
{
    // A carriage return followed by a line feed counts as one paragraph end, not two, and a lone
    // carriage return or U+2029 counts as well. HTML must agree with RTF on this.
    const AttributedString text(QStringLiteral("a\r\nb\rc\u2029d\ne\r\n"));
    EXPECT_EQ(readPlain(RtfWriter::write(text)), QStringLiteral("a\nb\nc\nd\ne\n"));
    const auto html = AttributedString::attributedStringFromHTML(*text.htmlString());
    ASSERT_TRUE(html.has_value());
    EXPECT_EQ(html->string(), QStringLiteral("a\nb\nc\nd\ne\n"));
}

TEST(RtfTest, AttachmentsOtherThanPngAndJpegAreLeftOutOfPlainRtf)
{
    // RTF pictures have keywords for PNG and JPEG but none for GIF. The GIF disappears together
    // with its placeholder character, so one U+FFFC is left and the single attachment still
    // matches it.
    TextAttachment gif;
    gif.contents = "GIF89a";
    gif.fileType = TextAttachment::gifType;
    TextAttachment jpeg;
    // A few leading bytes are enough here, since the picture data is expected back byte for byte
    // and not as a decoded image.
    jpeg.contents = QByteArray::fromHex("ffd8ffe000104a464946");
    jpeg.fileType = TextAttachment::jpegType;
    AttributedString text = AttributedString(QStringLiteral("a"))
        + AttributedString::fromAttachment(gif) + AttributedString::fromAttachment(jpeg);
    const std::optional<AttributedString> read = RtfReader::read(RtfWriter::write(text));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->string(), QStringLiteral("a\uFFFC"));
    ASSERT_EQ(read->attachments().size(), 1u);
    EXPECT_EQ(read->attachments()[0].attachment.contents, jpeg.contents);
    EXPECT_EQ(read->attachments()[0].attachment.fileType, TextAttachment::jpegType);
}

TEST(RtfTest, ReadsTheOtherPlatformsDialect)
{
    // This dialect lists its fonts without a group around each one, so the semicolon has to end an
    // entry. One space after a control word is a delimiter: of the two spaces after the second
    // cf0, one is text. 55357 and 56832 are the surrogates D83D and DE00, which join to U+1F600.
    // The graphic's group and the raw byte that follows it leave nothing in the text.
    const QByteArray rtf
        = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761\n"
          "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
          "\\f1\\fswiss\\fcharset0 Helvetica-Bold;}\n"
          "{\\colortbl;\\red255\\green255\\blue255;\\red255\\green0\\blue0;}\n"
          "{\\*\\expandedcolortbl;;\\cssrgb\\c100000\\c0\\c0;}\n"
          "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
          "\\pard\\tx566\\tx1133\\pardirnatural\\partightenfactor0\n"
          "\n"
          "\\f0\\fs24 \\cf0 Hello \\cf2 red\\cf0  caf\\'e9 \\uc0\\u8364  and \\u55357 \\u56832 \\\n"
          "\\pard\\pardeftab720\\qc\\partightenfactor0\n"
          "\n"
          "\\f1\\b \\cf0 Centered {{\\NeXTGraphic pic.png \\width200 \\height200 "
          "\\appleattachmentpadding0 \\appleembedtype0 \\appleaqc}\xac}bold}";
    const std::optional<AttributedString> text = RtfReader::read(rtf);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->string(),
              QStringLiteral("Hello red caf\u00e9 \u20ac and \U0001F600\nCentered bold"));
    // "Hello " fills positions 0 to 5, so 6 is the first letter of the red word. Colour 2 is red
    // because the empty entry counts as 0 and white as 1.
    const TextAttributes red = text->attributes(6);
    EXPECT_EQ(red.foregroundColor, QColor(255, 0, 0));
    EXPECT_EQ(red.fontFamily, QStringLiteral("Helvetica"));
    EXPECT_EQ(red.fontSize, 12.0);
    EXPECT_FALSE(text->attributes(0).foregroundColor.has_value())
        << "\\cf0 is the empty first entry of the table: the default colour";
    // The last character lies behind the skipped graphic, so this also shows that leaving the
    // inner groups restores the bold, centred state.
    const TextAttributes centered = text->attributes(text->length() - 1);
    EXPECT_TRUE(centered.bold);
    EXPECT_EQ(centered.fontFamily, QStringLiteral("Helvetica-Bold"));
    EXPECT_EQ(centered.paragraphStyle.alignment, TextAlignment::center);
    EXPECT_EQ(text->attributes(0).paragraphStyle.alignment, TextAlignment::natural);
}

TEST(RtfTest, ReadsCodePagesAndUnicodeSkipCounts)
{
    struct Case
    {
        const char *name;
        QByteArray rtf;
        QString expected;
    };
    // The uc number says how many fallback characters follow each Unicode escape. With uc2, both
    // bytes 82 and a0 are dropped after 12354; in the font with charset 128 the same two bytes are
    // text and decode together to U+3042. A brace ends the skipping early, and leaving a group
    // restores the former count. Negative numbers are 16-bit values: -10179 + 65536 = 55357, the
    // high half of a surrogate pair, which the question mark in between must not break.
    const std::vector<Case> cases = {
        {"uc1 with code-page fallback",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
         "{\\f1\\fnil\\fcharset128 MS Mincho;}}\n{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\n"
         "\\pard\\f0\\fs22 A\\u268\\'c8 B\\uc2\\u12354\\'82\\'a0 C {\\f1 \\'82\\'a0}\\par\n}",
         QStringLiteral("A\u010c B\u3042 C \u3042\n")},
        {"uc0 has no fallback", "{\\rtf1\\uc0\\u8364 x}", QStringLiteral("\u20acx")},
        {"fallback does not cross a group", "{\\rtf1\\uc3\\u8364{b}c}", QStringLiteral("\u20acbc")},
        {"uc is scoped by groups", "{\\rtf1{\\uc2 \\u233 xy}\\u233 ?z}",
         QStringLiteral("\u00e9\u00e9z")},
        {"negative code units and surrogates", "{\\rtf1\\u-10179?\\u-8704?}",
         QStringLiteral("\U0001F600")},
        {"Cyrillic document code page", "{\\rtf1\\ansi\\ansicpg1251 \\'e0\\'e1}",
         QStringLiteral("\u0430\u0431")},
        {"Cyrillic font charset",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'e0}",
         QStringLiteral("\u0430")},
        {"Mac Roman", "{\\rtf1\\mac \\'8e}", QStringLiteral("\u00e9")},
        {"1252 specials", "{\\rtf1\\ansi \\'80\\'93\\'94}", QStringLiteral("\u20ac\u201c\u201d")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(readPlain(c.rtf), c.expected) << c.name;
    }
}

TEST(RtfTest, ReadsGroupsDestinationsAndSymbols)
{
    struct Case
    {
        const char *name;
        QByteArray rtf;
        QString expected;
    };
    // Groups marked with a star and an unknown keyword vanish with everything nested in them,
    // while ordinary formatting groups keep their text. In the last case bin3 takes the three
    // bytes "}}{" as raw data, so they do not count as braces; the b still belongs to the skipped
    // group, the next brace closes it, and c is text again.
    const std::vector<Case> cases = {
        {"skipped destinations",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}{\\info{\\title Secret}"
         "{\\author X}}{\\*\\unknowndest hidden {\\b nested}}{\\b bold {\\i both} b}"
         "{\\*\\bkmkstart x} plain\\par}",
         QStringLiteral("bold both b plain\n")},
        {"symbols",
         "{\\rtf1 a\\\\b\\{c\\}d\\~e\\-f\\_g\\tab h\\line i\\emdash j\\endash k\\bullet "
         "\\lquote\\rquote\\ldblquote\\rdblquote}",
         QStringLiteral("a\\b{c}d\u00a0ef\u2011g\th\u2028i\u2014j\u2013k\u2022\u2018\u2019"
                        "\u201c\u201d")},
        {"raw line breaks are not text", "{\\rtf1 a\r\nb\nc}", QStringLiteral("abc")},
        {"backslash before a line break is a paragraph", "{\\rtf1 a\\\nb}", QStringLiteral("a\nb")},
        {"header headers and footnotes are skipped", "{\\rtf1{\\header head}{\\footer foot}body}",
         QStringLiteral("body")},
        {"text after the closing brace is ignored", "{\\rtf1 in} out", QStringLiteral("in")},
        {"truncated document keeps its text", "{\\rtf1 Hello {\\b world",
         QStringLiteral("Hello world")},
        {"leading white space", " \r\n{\\rtf1 x}", QStringLiteral("x")},
        {"empty document", "{\\rtf1}", QString()},
        {"unknown pictures are skipped", "{\\rtf1 a{\\pict\\wmetafile8\\picw10 0102ff}b}",
         QStringLiteral("ab")},
        {"object keeps its result",
         "{\\rtf1 a{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result r}}b}",
         QStringLiteral("arb")},
        {"list text is kept", "{\\rtf1{\\listtext\\'95\\tab}item}", QStringLiteral("\u2022\titem")},
        {"container references are skipped in plain RTF",
         "{\\rtf1 a{\\*\\rtfdattachment\\picwgoal20 x.png}b}", QStringLiteral("ab")},
        {"binary data is skipped", "{\\rtf1 a{\\*\\blob\\bin3 }}{b}c}", QStringLiteral("ac")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(readPlain(c.rtf), c.expected) << c.name;
    }
}

TEST(RtfTest, ReadsFormattingOfForeignWriters)
{
    // Both paragraphs sit in groups of their own, so fonts, links and colours must end with the
    // group that set them. The link target comes from the field's instruction but applies to the
    // text of its result.
    const QByteArray rtf
        = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1\\fmodern Courier;}}"
          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
          "{\\pard \\ql \\f0 \\sa180 \\li720 \\fi-360 {\\b bold}{\\i\\f1 mono}"
          "{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/a?b=1\"}}{\\fldrslt{\\ul\\cf2 "
          "link}}}"
          "{\\strike s}{\\ulw u}{\\ul0 n}{\\highlight1 h}{\\cb2 c}\\par}"
          "{\\pard\\qj\\ri144\\plain\\fs30 big\\b\\b0 x\\par}}";
    const std::optional<AttributedString> text = RtfReader::read(rtf);
    ASSERT_TRUE(text.has_value());
    // The positions below count in this string: bold is 0 to 3, mono 4 to 7, link 8 to 11, then
    // one character for each short group, a newline at 17, big at 18 to 20 and x at 21.
    ASSERT_EQ(text->string(), QStringLiteral("boldmonolinksunhc\nbigx\n"));
    const TextAttributes b = text->attributes(0);
    EXPECT_TRUE(b.bold);
    EXPECT_EQ(b.fontFamily, QStringLiteral("Helvetica"));
    EXPECT_EQ(b.paragraphStyle.alignment, TextAlignment::left);
    EXPECT_EQ(b.paragraphStyle.headIndent, 36);
    // 720 twips are 36 points and -360 are -18, so the first line starts at 36 - 18 = 18.
    EXPECT_EQ(b.paragraphStyle.firstLineHeadIndent, 18);
    EXPECT_TRUE(text->attributes(4).italic);
    EXPECT_EQ(text->attributes(4).fontFamily, QStringLiteral("Courier"));
    const TextAttributes link = text->attributes(8);
    EXPECT_EQ(link.link, QStringLiteral("https://example.com/a?b=1"));
    EXPECT_TRUE(link.underline);
    EXPECT_EQ(link.foregroundColor, QColor(0, 0, 255));
    EXPECT_TRUE(text->attributes(12).strikethrough);
    EXPECT_FALSE(text->attributes(12).link.has_value());
    EXPECT_TRUE(text->attributes(13).underline);
    EXPECT_FALSE(text->attributes(14).underline);
    EXPECT_EQ(text->attributes(15).backgroundColor, QColor(255, 0, 0));
    EXPECT_EQ(text->attributes(16).backgroundColor, QColor(0, 0, 255));
    const TextAttributes big = text->attributes(18);
    EXPECT_EQ(big.fontSize, 15.0);
    EXPECT_FALSE(big.fontFamily.has_value()) << "\\plain goes back to the default font";
    EXPECT_EQ(big.paragraphStyle.alignment, TextAlignment::justified);
    // 144 twips / 20 = 7.2 points. The plain keyword comes after the paragraph settings and resets
    // character formatting alone, so alignment and indent stay.
    EXPECT_EQ(big.paragraphStyle.tailIndent, 7.2);
    EXPECT_FALSE(text->attributes(21).bold);
}

TEST(RtfTest, ReadsPngAndJpegPictures)
{
    const QByteArray png = tinyPng();
    // The property group inside the picture holds text of its own, which must not mix with the hex
    // digits. The nonshppict group is a substitute for the same image and is skipped, or the
    // picture would appear twice.
    const QByteArray rtf = "{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}"
                           "\\pngblip\\picw1\\pich1\\picwgoal480\\pichgoal240\\picscalex50\n"
        + png.toHex() + "\n}}{\\nonshppict{\\pict\\wmetafile8 0102}}b"
        + "{\\pict\\jpegblip\\bin4 \xff\xd8\xff\xe0}}";
    const std::optional<AttributedString> text = RtfReader::read(rtf);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->string(), QStringLiteral("a\uFFFCb\uFFFC"));
    const auto attachments = text->attachments();
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments[0].attachment.contents, png);
    EXPECT_EQ(attachments[0].attachment.fileType, TextAttachment::pngType);
    // The goal of 480 twips is 24 points, halved to 12 by the 50 percent horizontal scale; 240
    // twips are 12 points with no vertical scale.
    EXPECT_EQ(attachments[0].attachment.displaySize, QSizeF(12, 12));
    EXPECT_EQ(attachments[1].attachment.contents, QByteArray("\xff\xd8\xff\xe0"));
    EXPECT_EQ(attachments[1].attachment.fileType, TextAttachment::jpegType);
    // The second picture states no goal size, so the display size stays empty instead of being
    // guessed.
    EXPECT_TRUE(attachments[1].attachment.displaySize.isEmpty());
}

TEST(RtfTest, InputThatIsNotRtfGivesNothing)
{
    // The signature has to come first and is case-sensitive. Leading white space is accepted
    // elsewhere in these tests, but neither other text nor a byte order mark is.
    for (const QByteArray &input :
         {QByteArray(), QByteArray("Test"), QByteArray("{\\rt"), QByteArray("hello {\\rtf1 x}"),
          QByteArray("\xef\xbb\xbf{\\rtf1 x}"), QByteArray("<html>{\\rtf1}</html>"),
          QByteArray("{\\RTF1 x}")}) {
        EXPECT_FALSE(RtfReader::read(input).has_value()) << input.toStdString();
    }
}

TEST(RtfTest, DeepNestingIsBounded)
{
    QByteArray rtf = "{\\rtf1 a";
    // Recursing once for each brace could exhaust the stack here. Whether "deep" is kept is left
    // open, but the closing braces must still be matched, or the final b would be lost with the
    // groups.
    rtf += QByteArray(100000, '{');
    rtf += "deep";
    rtf += QByteArray(100000, '}');
    rtf += "b}";
    const std::optional<AttributedString> text = RtfReader::read(rtf);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->string().startsWith(QLatin1Char('a')));
    EXPECT_TRUE(text->string().endsWith(QLatin1Char('b')));

    QByteArray shallow = "{\\rtf1 ";
    // With the document's own group this opens maximumDepth - 1 groups, which is still within the
    // bound. None of them is closed, so the text must also survive the end of input.
    for (int i = 0; i < RtfReader::maximumDepth - 2; ++i) {
        shallow += "{\\b0 ";
    }
    shallow += "kept";
    EXPECT_EQ(readPlain(shallow), QStringLiteral("kept"));
}

TEST(RtfTest, HugeNumbersAreClamped)
{
    // The oversized code point turns into U+FFFD, and the huge fallback count swallows x and y.
    // The bin length exceeds the remaining input and must not be read past its end.
    EXPECT_EQ(
        readPlain("{\\rtf1\\uc99999999999999999999 \\u99999999999999999999 x\\fs-99999999999 y"
                  "\\bin99999999999999}"),
        QStringLiteral("\ufffd"));
    // 1114111 is 0x10FFFF, the last Unicode code point. It does not fit 16 bits but is accepted
    // and stored as a surrogate pair; the question mark is its skipped fallback.
    EXPECT_EQ(readPlain("{\\rtf1 a\\u1114111 ?b}"), QStringLiteral("a\U0010FFFFb"));
}
