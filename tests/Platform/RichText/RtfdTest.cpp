#include "Platform/RichText/Rtfd.h"
#include "Platform/RichText/AttributedString.h"

#include <QtEndian>

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

using platform::AttributedString;
using platform::Rtfd;
using platform::TextAttachment;
using platform::TextAttributes;

namespace {

TextAttachment attachment(const QByteArray &contents, const QString &type, const QString &name = {})
{
    TextAttachment a;
    a.contents = contents;
    a.fileType = type;
    a.fileName = name;
    return a;
}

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
    const QByteArray good = header(1, 1) + entry("TXT.rtf", "public.rtf", rtf.size()) + rtf;
    ASSERT_TRUE(Rtfd::read(good).ok());

    const QByteArray referring = "{\\rtf1 x{\\*\\rtfdattachment missing.png}}";
    struct Case
    {
        const char *name;
        QByteArray data;
    };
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
        if (!read.ok()) {
            EXPECT_FALSE(read.error().message.isEmpty()) << c.name;
        }
    }
}

TEST(RtfdTest, ReportsWhyItCannotPack)
{
    EXPECT_FALSE(Rtfd::pack({}).ok());
    EXPECT_FALSE(Rtfd::pack({{QStringLiteral("a.png"), {}, {}}}).ok());
    EXPECT_FALSE(Rtfd::pack({{QStringLiteral("TXT.rtf"), {}, "{\\rtf1}"},
                             {QStringLiteral("a/b.png"), {}, "x"}})
                     .ok());
    const auto ok = Rtfd::pack({{QStringLiteral("TXT.rtf"), {}, "{\\rtf1}"}});
    ASSERT_TRUE(ok.ok());
    EXPECT_TRUE(ok.value().startsWith(Rtfd::magic));
}
