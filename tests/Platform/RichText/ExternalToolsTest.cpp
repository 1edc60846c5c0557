/*
 * Exchanges documents with LibreOffice, pandoc and unrtf to check RtfReader and RtfWriter against
 * independent programs. In one direction a tool turns HTML or Markdown into RTF and the result of
 * RtfReader is inspected; in the other, the bytes of RtfWriter go to a temporary file and the
 * tool's output is compared with ourDocument(). run() starts the processes and reports failure
 * through the exit code, and LibreOffice wraps the longer command line of soffice. The files live
 * in temporary directories that vanish with the objects owning them.
 */
#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/RtfReader.h"
#include "Platform/RichText/RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

using platform::AttributedString;
using platform::RtfReader;
using platform::RtfWriter;
using platform::TextAttachment;
using platform::TextAttributes;

// Real readers and writers of RTF, run as separate programs: LibreOffice, pandoc and unrtf.
// Each test skips with a message when its tool is not installed (scripts/setup installs them).
namespace {

// Non-ASCII from several scripts and an emoji outside the Basic Multilingual Plane.
const QString sampleLine
    = QStringLiteral("Caf\u00e9 \u20ac \u4e2d\u6587 \u0416\u0438\u0437\u043d\u044c "
                     "\U0001F600 a\\b{c}");

// exitCode stays -1 when the program did not start, ran out of time or crashed, so a comparison
// with 0 covers those cases along with ordinary failures.
struct ProcessResult
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

ProcessResult run(const QString &program, const QStringList &arguments, const QString &directory)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForStarted(10000)) {
        return result;
    }
    // LibreOffice with a fresh profile needs a few seconds; two minutes means it hangs.
    if (!process.waitForFinished(120000)) {
        // kill() does not wait for the end, so the second wait gives the process time to go before
        // the QProcess is destroyed.
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    // exitCode() is meaningful only after a normal exit, hence the look at exitStatus() first.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure. The destructor closes the file on return, which flushes it
    // before a tool opens it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so callers cannot
    // tell the two apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks a program up once, when constructed. path stays empty if it is not found, which is the
// signal for the tests to skip.
class Tool
{
public:
    explicit Tool(const QString &name)
        : path(QStandardPaths::findExecutable(name))
    { }
    QString path;
};

// LibreOffice in its own throw-away profile, so tests neither see nor disturb a user's settings
// and never wait for an instance that is already running.
class LibreOffice
{
public:
    LibreOffice()
        : m_tool(QStringLiteral("soffice"))
    { }
    // Without a usable temporary directory there is no place for the profile and the results, so
    // that counts as unavailable too.
    bool available() const { return !m_tool.path.isEmpty() && m_dir.isValid(); }
    QString work() const { return m_dir.path(); }

    // Converts the file and returns the converted bytes; empty when the conversion failed.
    QByteArray convert(const QString &input, const QString &target, const QString &inputFilter = {})
    {
        // Conversions write to out-1, out-2 and so on, so an earlier result does not upset the
        // check for exactly one produced file.
        const QString outDir = m_dir.filePath(QStringLiteral("out-%1").arg(++m_conversions));
        // The profile lies inside m_dir, so a second conversion by the same object reuses the one
        // set up by the first.
        QStringList arguments = {QStringLiteral("-env:UserInstallation=file://")
                                     + m_dir.filePath(QStringLiteral("profile")),
                                 QStringLiteral("--headless"), QStringLiteral("--norestore")};
        // Forces an import filter; otherwise soffice picks one from the input file.
        if (!inputFilter.isEmpty()) {
            arguments << QStringLiteral("--infilter=") + inputFilter;
        }
        arguments << QStringLiteral("--convert-to") << target << QStringLiteral("--outdir")
                  << outDir << input;
        const ProcessResult result = run(m_tool.path, arguments, m_dir.path());
        const QStringList produced = QDir(outDir).entryList(QDir::Files);
        // soffice can exit with 0 without having written a file, so the output is counted as well.
        // Its name is taken from the directory, as the extension depends on the target.
        if (result.exitCode != 0 || produced.size() != 1) {
            ADD_FAILURE() << "soffice failed: " << result.errors.toStdString();
            return {};
        }
        return readFile(QDir(outDir).filePath(produced.first()));
    }

private:
    Tool m_tool;
    // Deleted with its contents by the destructor, so inputs placed in work() last only as long as
    // this object.
    QTemporaryDir m_dir;
    int m_conversions = 0;
};

// This has to be a valid PNG because LibreOffice decodes it. The 4 by 3 pixels are what the test
// recognises it by afterwards.
QByteArray realPng()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Three lines, of which the middle one is styled. The text neither starts nor ends with white
// space, which matters because the tools' output is trimmed before it is compared with it.
AttributedString ourDocument()
{
    TextAttributes bold;
    bold.bold = true;
    bold.fontFamily = QStringLiteral("DejaVu Sans");
    bold.foregroundColor = QColor(255, 0, 0);
    AttributedString text(sampleLine + QLatin1Char('\n'));
    text.append(QStringLiteral("bold line"), bold);
    text.append(QStringLiteral("\nlast"));
    return text;
}

// Writers differ in whether the last paragraph ends with a break, so trailing ones are dropped
// before comparing.
QString withoutTrailingBreaks(QString text)
{
    while (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

// What the foreign writers are given: "Hello **bold** *italic* [link](target)" and the sample line.
void expectSampleDocument(const std::optional<AttributedString> &text, const QString &target)
{
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(withoutTrailingBreaks(text->string()),
              QStringLiteral("Hello bold italic link\n") + sampleLine);
    const QString &s = text->string();
    // Index 0 is the plain H. The other words are searched for, and each is first found in the
    // first line, where its style was set.
    EXPECT_FALSE(text->attributes(0).bold);
    EXPECT_TRUE(text->attributes(s.indexOf(QLatin1String("bold"))).bold);
    EXPECT_TRUE(text->attributes(s.indexOf(QLatin1String("italic"))).italic);
    EXPECT_EQ(text->attributes(s.indexOf(QLatin1String("link"))).link, target);
}

} // namespace

TEST(ExternalToolsTest, LibreOfficeRtfIsRead)
{
    LibreOffice office;
    if (!office.available()) {
        GTEST_SKIP() << "soffice (libreoffice-writer-nogui) is not installed";
    }
    const QString html
        = QStringLiteral(
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
              "<p>Hello <b>bold</b> <i>italic</i> <a href=\"https://example.com/\">link</a></p>"
              "<p>%1</p></body></html>")
              .arg(sampleLine.toHtmlEscaped());
    const QString input = QDir(office.work()).filePath(QStringLiteral("input.html"));
    ASSERT_TRUE(writeFile(input, html.toUtf8()));
    // The filter name selects the HTML import of Writer itself instead of the Writer/Web one that
    // goes with .html files.
    const QByteArray rtf
        = office.convert(input, QStringLiteral("rtf"), QStringLiteral("HTML (StarWriter)"));
    ASSERT_FALSE(rtf.isEmpty());

    expectSampleDocument(RtfReader::read(rtf), QStringLiteral("https://example.com/"));
}

TEST(ExternalToolsTest, PandocRtfIsRead)
{
    const Tool pandoc(QStringLiteral("pandoc"));
    if (pandoc.path.isEmpty()) {
        GTEST_SKIP() << "pandoc is not installed";
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.md"));
    // Pandoc's Markdown could take the sample's \b{c} for a TeX command; a doubled backslash
    // stands for a literal one. The blank line makes the sample a paragraph of its own.
    ASSERT_TRUE(writeFile(input,
                          (QStringLiteral("Hello **bold** *italic* [link](https://example.com)\n\n")
                           + QString(sampleLine).replace(QLatin1String("\\"), QLatin1String("\\\\"))
                           + QStringLiteral("\n"))
                              .toUtf8()));
    // -s asks for a complete document; without it pandoc writes a fragment with no RTF header.
    const ProcessResult result
        = run(pandoc.path,
              {QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-t"),
               QStringLiteral("rtf"), QStringLiteral("-s"), input},
              dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();

    const std::optional<AttributedString> text = RtfReader::read(result.output);
    // Needed here too: an ASSERT inside expectSampleDocument() leaves only that function, and text
    // is dereferenced after it.
    ASSERT_TRUE(text.has_value());
    expectSampleDocument(text, QStringLiteral("https://example.com"));
    // Helvetica is named in the font table of pandoc's RTF header, so this shows that the table is
    // resolved.
    EXPECT_EQ(text->attributes(0).fontFamily, QStringLiteral("Helvetica"));
}

TEST(ExternalToolsTest, UnrtfReadsOurRtf)
{
    const Tool unrtf(QStringLiteral("unrtf"));
    if (unrtf.path.isEmpty()) {
        GTEST_SKIP() << "unrtf is not installed";
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("ours.rtf"));
    ASSERT_TRUE(writeFile(input, RtfWriter::write(ourDocument())));
    // The HTML output names every character, where the text output falls back to Latin-1.
    const ProcessResult result = run(unrtf.path, {QStringLiteral("--html"), input}, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();

    // QTextDocument serves as the HTML parser here and turns character references back into
    // characters.
    QTextDocument document;
    document.setHtml(QString::fromUtf8(result.output));
    // A br element is a line separator inside QTextDocument, while ourDocument() uses newlines.
    const QString text
        = document.toPlainText().replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    EXPECT_EQ(withoutTrailingBreaks(text).trimmed(), ourDocument().string()) << text.toStdString();
}

TEST(ExternalToolsTest, LibreOfficeReadsOurRtf)
{
    LibreOffice office;
    if (!office.available()) {
        GTEST_SKIP() << "soffice (libreoffice-writer-nogui) is not installed";
    }
    TextAttachment image;
    image.contents = realPng();
    image.fileType = TextAttachment::pngType;
    image.displaySize = QSizeF(40, 30);
    const AttributedString ours = ourDocument() + AttributedString(QStringLiteral(" "))
        + AttributedString::fromAttachment(image);
    const QString input = QDir(office.work()).filePath(QStringLiteral("ours.rtf"));
    ASSERT_TRUE(writeFile(input, RtfWriter::write(ours)));

    QByteArray plain = office.convert(input, QStringLiteral("txt:Text (encoded):UTF8"));
    ASSERT_FALSE(plain.isEmpty());
    // A byte order mark belongs to the file and not to the text.
    if (plain.startsWith("\xef\xbb\xbf")) {
        plain.remove(0, 3);
    }
    // The picture has no text form and trimmed() takes off the space before it, so ourDocument()
    // alone is expected.
    EXPECT_EQ(withoutTrailingBreaks(QString::fromUtf8(plain)).trimmed(), ourDocument().string());

    // Written back as RTF by LibreOffice, the text and the picture come back to us.
    const QByteArray rtf = office.convert(input, QStringLiteral("rtf"));
    const std::optional<AttributedString> back = RtfReader::read(rtf);
    ASSERT_TRUE(back.has_value());
    // Only the start is compared, because the space, the picture and perhaps a last break follow.
    EXPECT_TRUE(back->string().startsWith(ourDocument().string())) << back->string().toStdString();
    EXPECT_TRUE(back->attributes(back->string().indexOf(QLatin1String("bold line"))).bold);
    const auto attachments = back->attachments();
    ASSERT_EQ(attachments.size(), 1u);
    // LibreOffice may encode the picture anew, so the decoded size is compared and not the bytes.
    const QImage decoded = QImage::fromData(attachments[0].attachment.contents);
    EXPECT_EQ(decoded.size(), QSize(4, 3));
}
