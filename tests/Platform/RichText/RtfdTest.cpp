/*
 * Checks the container that stores a text as one RTF file plus a file for each distinct
 * attachment. Most tests write a text, unpack the bytes to look at the files, and read them back
 * to compare. Helpers build attachments and hand-made container bytes, so that damaged input can
 * be tried without the writer. The later tests guard the size: an image shown at many places is
 * stored once, repeated reading and writing does not grow the data, and what passes
 * AttributedString::maximumDataSize is refused. Operations return a result whose value is used
 * after ok() has been checked.
 */
#include "Platform/RichText/Rtfd.h"
#include "Platform/RichText/AttributedString.h"

#include <QtEndian>

#include <random>

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

using platform::AttributedString;
using platform::Rtfd;
using platform::TextAttachment;
using platform::TextAttributes;

namespace {

// Leaving out the name makes the writer generate one from the type.
TextAttachment attachment(const QByteArray &contents, const QString &type, const QString &name = {})
{
    TextAttachment a;
    a.contents = contents;
    a.fileType = type;
    a.fileName = name;
    return a;
}

// Builds the 12 bytes at the start of a container: 8 bytes of magic, then version and file count
// as big-endian 16-bit numbers. The count is not checked against anything, so tests can state a
// wrong one.
QByteArray header(quint16 version, quint16 count)
{
    QByteArray out = Rtfd::magic;
    char bytes[2];
    qToBigEndian(version, bytes);
    out.append(bytes, 2);
    qToBigEndian(count, bytes);
    out.append(bytes, 2);
    return out;
}

// Builds one record of the file list: name and type, each after a 16-bit length, then a 32-bit
// size. The records of all files come first and the contents follow in the same order, so a caller
// appends the contents after the last record. The size is passed in rather than measured, which
// lets a test claim more than it supplies.
QByteArray entry(const QByteArray &name, const QByteArray &type, quint32 size)
{
    QByteArray out;
    char bytes[4];
    qToBigEndian(static_cast<quint16>(name.size()), bytes);
    out.append(bytes, 2);
    out += name;
    qToBigEndian(static_cast<quint16>(type.size()), bytes);
    out.append(bytes, 2);
    out += type;
    qToBigEndian(size, bytes);
    out.append(bytes, 4);
    return out;
}

} // namespace

TEST(RtfdTest, RoundTripsTextAndEveryAttachment)
{
    TextAttributes bold;
    bold.bold = true;
    TextAttachment gif
        = attachment("GIF89a-bytes", TextAttachment::gifType, QStringLiteral("cat.gif"));
    // A record in the file list has no field for a display size, so it has to travel in the RTF
    // text at the place where the image is shown.
    gif.displaySize = QSizeF(40, 30);
    AttributedString text(QStringLiteral("Gr\u00fc\u00dfe \U0001F44B "), bold);
    text.append(AttributedString::fromAttachment(gif));
    text.append(QStringLiteral("\n"));
    text.append(AttributedString::fromAttachment(attachment("png", TextAttachment::pngType)));
    text.append(AttributedString::fromAttachment(attachment("other", QString())));
    // The same name twice: the second one gets a generated name.
    text.append(AttributedString::fromAttachment(
        attachment("second cat", TextAttachment::gifType, QStringLiteral("cat.gif"))));

    const platform::RichTextResult<QByteArray> written = Rtfd::write(text);
    ASSERT_TRUE(written.ok());
    const auto files = Rtfd::unpack(written.value());
    ASSERT_TRUE(files.ok());
    ASSERT_EQ(files.value().size(), 5u);
    EXPECT_EQ(files.value()[0].name, QStringLiteral("TXT.rtf"));
    EXPECT_TRUE(files.value()[0].contents.startsWith("{\\rtf1"));
    EXPECT_EQ(files.value()[1].name, QStringLiteral("cat.gif"));
    // Generated names share one counter whatever the extension: the PNG takes the plain name, the
    // attachment without a type becomes number 2 with dat, and the second cat.gif becomes number 3
    // because its name is taken.
    EXPECT_EQ(files.value()[2].name, QStringLiteral("Attachment.png"));
    EXPECT_EQ(files.value()[3].name, QStringLiteral("Attachment2.dat"));
    EXPECT_EQ(files.value()[4].name, QStringLiteral("Attachment3.gif"));

    const platform::RichTextResult<AttributedString> read = Rtfd::read(written.value());
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    EXPECT_EQ(read.value().string(), text.string());
    const auto original = text.attachments();
    const auto back = read.value().attachments();
    ASSERT_EQ(back.size(), original.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].position, original[i].position);
        EXPECT_EQ(back[i].attachment.contents, original[i].attachment.contents);
        EXPECT_EQ(back[i].attachment.fileType, original[i].attachment.fileType);
        EXPECT_EQ(back[i].attachment.displaySize, original[i].attachment.displaySize);
        // Index i + 1 skips the text file at the front. It works because the four attachments
        // differ and are stored in text order. The name is compared with the file list and not
        // with the original, since three of the four were generated.
        EXPECT_EQ(back[i].attachment.fileName, files.value()[i + 1].name);
    }
    EXPECT_TRUE(read.value().attributes(0).bold);
}

TEST(RtfdTest, ATextWithoutAttachmentsIsAContainerOfOneFile)
{
    const auto written = Rtfd::write(AttributedString(QStringLiteral("plain")));
    ASSERT_TRUE(written.ok());
    const auto read = Rtfd::read(written.value());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().string(), QStringLiteral("plain"));
}

TEST(RtfdTest, RejectsAnythingElseWithAReason)
{
    const QByteArray rtf = "{\\rtf1 x}";
    // The rejected cases are mostly variations of this container. It is read successfully first,
    // because a mistake in the helpers would otherwise make them fail for the wrong reason.
    const QByteArray good = header(1, 1) + entry("TXT.rtf", "public.rtf", rtf.size()) + rtf;
    ASSERT_TRUE(Rtfd::read(good).ok());

    const QByteArray referring = "{\\rtf1 x{\\*\\rtfdattachment missing.png}}";
    struct Case
    {
        const char *name;
        QByteArray data;
    };
    // Offsets follow from the layout: mid(8) drops the magic, mid(12) the whole header, and
    // left(20) ends within the first name, which covers bytes 14 to 20. Cases with two files
    // supply contents that match the stated sizes, so the name is what gets them refused. In the
    // last case the contents start at 12 + 15 = 27, and adding 0xFFFFFFFF in 32 bits would wrap to
    // 26 and look harmless.
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"ordinary word", QByteArray("M\xeb-", 3)},
        {"plain RTF", rtf},
        {"wrong magic", "XRTFD\r\n\x1a" + good.mid(8)},
        {"other version", header(2, 1) + good.mid(12)},
        {"no files", header(1, 0)},
        {"truncated file list", good.left(20)},
        {"truncated contents", good.chopped(1)},
        {"trailing bytes", good + "x"},
        {"first file is not the text", header(1, 1) + entry("a.rtf", "", rtf.size()) + rtf},
        {"duplicate names",
         header(1, 2) + entry("TXT.rtf", "", rtf.size()) + entry("TXT.rtf", "", 0) + rtf},
        {"name with a path",
         header(1, 2) + entry("TXT.rtf", "", rtf.size()) + entry("../x.png", "", 1) + rtf + "p"},
        {"name not UTF-8",
         header(1, 2) + entry("TXT.rtf", "", rtf.size()) + entry("\xff\xfe", "", 1) + rtf + "p"},
        {"text is not RTF", header(1, 1) + entry("TXT.rtf", "", 4) + "Test"},
        {"reference to a missing file",
         header(1, 1) + entry("TXT.rtf", "", referring.size()) + referring},
        {"size larger than the data", header(1, 1) + entry("TXT.rtf", "", 0xFFFFFFFFu) + rtf},
    };
    for (const Case &c : cases) {
        const auto read = Rtfd::read(c.data);
        EXPECT_FALSE(read.ok()) << c.name;
        // EXPECT does not end the test, so this check keeps error() from being asked of a result
        // that succeeded.
        if (!read.ok()) {
            EXPECT_FALSE(read.error().message.isEmpty()) << c.name;
        }
    }
}

TEST(RtfdTest, ReportsWhyItCannotPack)
{
    // Packing refuses what reading would refuse: no files at all, a first file that is not the
    // text, and a name containing a path.
    EXPECT_FALSE(Rtfd::pack({}).ok());
    EXPECT_FALSE(Rtfd::pack({{QStringLiteral("a.png"), {}, {}}}).ok());
    EXPECT_FALSE(Rtfd::pack({{QStringLiteral("TXT.rtf"), {}, "{\\rtf1}"},
                             {QStringLiteral("a/b.png"), {}, "x"}})
                     .ok());
    const auto ok = Rtfd::pack({{QStringLiteral("TXT.rtf"), {}, "{\\rtf1}"}});
    ASSERT_TRUE(ok.ok());
    EXPECT_TRUE(ok.value().startsWith(Rtfd::magic));
}

namespace {

TextAttachment png(const QByteArray &contents, const QString &name = {})
{
    return attachment(contents, TextAttachment::pngType, name);
}

// Appends the same attachment several times, with equal bytes, type and name, so the places differ
// in position alone.
AttributedString showing(const TextAttachment &image, int times)
{
    AttributedString text(QStringLiteral("x"));
    for (int i = 0; i < times; ++i) {
        text.append(AttributedString::fromAttachment(image));
    }
    return text;
}

} // namespace

TEST(RtfdTest, AnAttachmentShownTwiceIsOneFileBothPlacesReferTo)
{
    const AttributedString text = showing(png("image", QStringLiteral("a.png")), 2);
    const auto written = Rtfd::write(text);
    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    const auto files = Rtfd::unpack(written.value());
    ASSERT_TRUE(files.ok());
    ASSERT_EQ(files.value().size(), 2u);
    EXPECT_EQ(files.value()[1].name, QStringLiteral("a.png"));
    // The list has one name for each place in the text, not for each file, so a shared file is
    // named twice.
    EXPECT_EQ(Rtfd::attachmentFileNames(text),
              (std::vector<QString> {QStringLiteral("a.png"), QStringLiteral("a.png")}));

    const auto read = Rtfd::read(written.value());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().attachments(), text.attachments());

    // Equal bytes of another type, or other bytes under the same name, are other files.
    AttributedString mixed = text;
    mixed.append(AttributedString::fromAttachment(
        attachment("image", TextAttachment::gifType, QStringLiteral("a.png"))));
    mixed.append(AttributedString::fromAttachment(png("other", QStringLiteral("a.png"))));
    // Both additions ask for a.png, which is taken, and get generated names from the common
    // counter: the GIF first, then the second PNG as number 2.
    EXPECT_EQ(Rtfd::attachmentFileNames(mixed),
              (std::vector<QString> {QStringLiteral("a.png"), QStringLiteral("a.png"),
                                     QStringLiteral("Attachment.gif"),
                                     QStringLiteral("Attachment2.png")}));
}

// Every expansion of a rich snippet writes its template again, so writing what was read must
// not grow it, whatever the text shows how often.
TEST(RtfdTest, WritingWhatWasReadNeverGrowsTheContainer)
{
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(20261231);
    // The first two images differ in name alone, the third takes the first one's name with another
    // type, and the last has no bytes, type or name.
    const std::vector<TextAttachment> pool = {
        png(QByteArray(3000, 'p'), QStringLiteral("photo.png")),
        png(QByteArray(3000, 'p')),
        attachment(QByteArray(500, 'g'), TextAttachment::gifType, QStringLiteral("photo.png")),
        attachment(QByteArray(), QString()),
    };
    for (int round = 0; round < 40; ++round) {
        AttributedString text(QStringLiteral("start "));
        const int references = int(random() % 300);
        for (int i = 0; i < references; ++i) {
            TextAttachment image = pool[random() % pool.size()];
            if (random() % 3 == 0) {
                // Display size belongs to the place and not to the file. If it made an image
                // distinct, these random sizes would multiply the files and break the bound below.
                image.displaySize = QSizeF(1 + random() % 100, 1 + random() % 100);
            }
            text.append(AttributedString::fromAttachment(image));
            text.append(QString(QChar(u'a' + char16_t(random() % 26))));
        }
        const auto first = Rtfd::write(text);
        // The pool holds 3000 + 3000 + 500 = 6500 bytes, which leaves 500 for fixed parts and 200
        // for each reference. A copy at each place would cost 1625 bytes on average and soon pass
        // that.
        ASSERT_TRUE(first.ok()) << round;
        // At most one file for each distinct image: the bytes of the pool and the text.
        EXPECT_LT(first.value().size(), 7000 + 200 * references) << round;
        QByteArray bytes = first.value();
        for (int generation = 0; generation < 3; ++generation) {
            const auto read = Rtfd::read(bytes);
            ASSERT_TRUE(read.ok()) << round;
            const auto again = Rtfd::write(read.value());
            ASSERT_TRUE(again.ok()) << round;
            // The allowance applies to each generation against the one before, so three of them
            // can add at most 192 bytes, less than even the 500-byte image.
            EXPECT_LE(again.value().size(), bytes.size() + 64) << round << " " << generation;
            bytes = again.value();
        }
    }
}

TEST(RtfdTest, AContainerThatCopiedAnImageForEveryPlaceStillReadsAndShrinksWhenWritten)
{
    // What earlier versions wrote: one file for every place the image is shown at.
    const QByteArray image(10000, 'i');
    QByteArray rtf = "{\\rtf1\\ansi x";
    // The text file must come first, but its contents are filled in after the loop, when all
    // references are known.
    std::vector<Rtfd::File> files = {{Rtfd::textFileName, QStringLiteral("public.rtf"), {}}};
    for (int i = 1; i <= 20; ++i) {
        // The names follow the writer's own pattern: no number on the first, then 2 to 20.
        const QString name
            = i == 1 ? QStringLiteral("Attachment.png") : QStringLiteral("Attachment%1.png").arg(i);
        rtf += "{\\*\\rtfdattachment " + name.toUtf8() + "}";
        files.push_back({name, TextAttachment::pngType, image});
    }
    files.front().contents = rtf + "}";
    const auto old = Rtfd::pack(files);
    ASSERT_TRUE(old.ok());

    const auto read = Rtfd::read(old.value());
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    // Reading keeps all 20 places, even though their files hold the same bytes.
    ASSERT_EQ(read.value().attachments().size(), 20u);
    for (const auto &entry : read.value().attachments()) {
        EXPECT_EQ(entry.attachment.contents, image);
    }
    const auto written = Rtfd::write(read.value());
    ASSERT_TRUE(written.ok());
    // About 200000 bytes of images go in and fewer than 12000 bytes come out. The 20 files have
    // different names, so equal bytes and type must be enough to merge them.
    EXPECT_LT(written.value().size(), image.size() + 2000);
    EXPECT_EQ(Rtfd::read(written.value()).value().string(), read.value().string());
}

TEST(RtfdTest, ATextTooLargeToStoreIsRefusedWithAReason)
{
    constexpr qsizetype limit = AttributedString::maximumDataSize;
    // The limit covers the whole container, so 4096 bytes are left for the text, the reference and
    // the file list.
    const auto atLimit = Rtfd::write(showing(png(QByteArray(limit - 4096, 'x')), 1));
    EXPECT_TRUE(atLimit.ok());

    const AttributedString over = showing(png(QByteArray(limit + 1, 'x')), 1);
    const auto written = Rtfd::write(over);
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().message.contains(QStringLiteral("larger")))
        << written.error().message.toStdString();
    EXPECT_FALSE(over.data(platform::DocumentType::rtfd).has_value());
    // Packing checks the limit itself, so files that did not come from a text are refused too.
    EXPECT_FALSE(Rtfd::pack({{Rtfd::textFileName, {}, "{\\rtf1}"},
                             {QStringLiteral("big.png"), {}, QByteArray(limit + 1, 'x')}})
                     .ok());
}

// Plain RTF and HTML with inline images carry an image at every place it is shown, so a small
// text that shows one image often stands for a huge document: refused, while RTFD stays small.
TEST(RtfdTest, FormatsThatCopyAnImageForEveryPlaceRefuseWhatWouldPassTheLimit)
{
    const TextAttachment image = png(QByteArray(100 * 1024, 'i'));
    // Integer division rounds down, so adding one makes the copies exceed the limit together. With
    // a limit of 1000000, for example, it would be 9 + 1 = 10 copies of 102400 bytes, or 1024000.
    const int times = int(AttributedString::maximumDataSize / image.contents.size()) + 1;
    const AttributedString text = showing(image, times);

    const std::optional<QByteArray> rtfd = text.data(platform::DocumentType::rtfd);
    ASSERT_TRUE(rtfd.has_value());
    // One copy of the image plus at most 100 bytes for each place.
    EXPECT_LT(rtfd->size(), image.contents.size() + 100 * times);
    EXPECT_FALSE(text.data(platform::DocumentType::rtf).has_value());
    EXPECT_FALSE(text.htmlWithInlineImages().has_value());
    // The HTML that names the image stays.
    EXPECT_TRUE(text.htmlString().has_value());

    // Three copies are 300 KiB of image data and are accepted, so it is the resulting size that
    // causes the refusal and not the repetition.
    const AttributedString fewer = showing(image, 3);
    EXPECT_TRUE(fewer.data(platform::DocumentType::rtf).has_value());
    EXPECT_TRUE(fewer.htmlWithInlineImages().has_value());
}
