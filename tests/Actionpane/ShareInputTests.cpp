/*
 * Checks, without a window or a child process, how command-line input becomes a share request, how
 * bytes become text and where reading stops. The tests build a request with makeShareRequest,
 * reach its sole attachment through onlyProvider and fetch the text with loadNow; decodeSharedText
 * and readBounded are also called directly. A refusal can show at two stages: in the outcome of
 * the request, which then has no context, or later as an error of the load.
 */
#include "Actionpane/ShareInput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QUrl>

#include <future>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace actionpane;

namespace {

// The provider belongs to the request's context, so the request must outlive its use. A temporary
// request lasts to the end of the full expression, which is enough for a nested call such as
// loadNow(onlyProvider(makeShareRequest(...))).
const ItemProvider &onlyProvider(const ShareRequest &request)
{
    const auto &item = std::get<ExtensionItem>(request.context->inputItems().at(0));
    EXPECT_EQ(request.context->inputItems().size(), 1u);
    EXPECT_EQ(item.attachments.size(), 1u);
    return *item.attachments.at(0);
}

// Turns the callback into a return value: get blocks until the callback has filled the promise.
// The callback must therefore arrive without help from this thread's event loop, and only once,
// since a second set_value throws. Capturing the promise by reference works because the function
// does not return before it is filled.
ItemProvider::LoadResult loadNow(const ItemProvider &provider)
{
    std::promise<ItemProvider::LoadResult> promise;
    auto future = promise.get_future();
    provider.loadItem(
        typeText, [&promise](const QVariant &item, const std::optional<ItemProvider::Error> &e) {
            promise.set_value({item, e});
        });
    return future.get();
}

// Opened without text mode, so line ends and invalid UTF-8 reach the disk exactly as given.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// What the installed shared-mime-info database says about the ancestry of a type, read from its
// own generated files, not through Qt.
bool mimeDatabaseSaysText(const QString &name)
{
    // Maps a type to the names one step up. A line of the first file reads "type parent" and one
    // of the second "alias type", so both can be followed in the same way: "text/markdown
    // text/plain" puts text/plain in the list of text/markdown.
    QMap<QString, QStringList> parents;
    for (const QString &file : {QStringLiteral("/usr/share/mime/subclasses"),
                                QStringLiteral("/usr/share/mime/aliases")}) {
        QFile list(file);
        if (!list.open(QIODevice::ReadOnly)) {
            // Without this failure a missing database would look like the answer "not text" and
            // agree with the rows that expect false.
            ADD_FAILURE() << "shared-mime-info has no " << file.toStdString();
            return false;
        }
        while (!list.atEnd()) {
            const QStringList pair = QString::fromUtf8(list.readLine()).trimmed().split(' ');
            if (pair.size() == 2) {
                parents[pair[0]].append(pair[1]);
            }
        }
    }
    // Walks upwards until text/plain turns up. With the line above, text/markdown is taken first,
    // adds text/plain to the queue, and the next turn returns true; a type with no way up empties
    // the queue and gives false.
    QStringList pending {name};
    // Keeps a parent reached by two routes, or a circle of aliases, from being expanded again.
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString type = pending.takeFirst();
        if (type == QLatin1String("text/plain")) {
            return true;
        }
        if (!seen.contains(type)) {
            seen.insert(type);
            pending += parents.value(type);
        }
    }
    return false;
}

} // namespace

// Puts two answers beside the expected one for each sample: the provider's own, and the one worked
// out from the system's mime files.
TEST(ShareInputTest, SampleFilesAreTextExactlyAsSharedMimeInfoSays)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool text;
    } samples[] = {
        {"note.txt", "plain words\n", true},
        {"readme.md", "# Title\n\n*emphasis*\n", true},
        {"table.csv", "a,b\n1,2\n", true},
        {"page.html", "<!DOCTYPE html><html><body>hi</body></html>\n", true},
        {"letter.rtf", "{\\rtf1\\ansi hello}\n", true},
        {"picture.png",
         QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"),
         false},
        {"paper.pdf", "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n", false},
    };
    for (const auto &sample : samples) {
        SCOPED_TRACE(sample.name);
        const QString path = write(dir, QString::fromLatin1(sample.name), sample.bytes);
        const ShareRequest request = makeShareRequest({std::nullopt, {path}, true, {}});
        // Has to stop the test here, because onlyProvider dereferences the context and a refused
        // request has none.
        ASSERT_EQ(request.outcome, ShareRequest::Outcome::share);
        const ItemProvider &provider = onlyProvider(request);
        EXPECT_EQ(provider.hasItemConformingToTypeIdentifier(typeText), sample.text);
        // Qt only names the type; its ancestry is then looked up without Qt.
        const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
        EXPECT_EQ(mimeDatabaseSaysText(mime), sample.text) << mime.toStdString();
        if (sample.text) {
            // The text comes back as the file holds it: final newline kept, HTML and RTF as their
            // source.
            EXPECT_EQ(loadNow(provider).item.toString(), QString::fromUtf8(sample.bytes));
        }
    }
    EXPECT_EQ(
        onlyProvider(makeShareRequest({std::nullopt, {dir.filePath("picture.png")}, true, {}}))
            .registeredTypeIdentifier(),
        typeImage);
}

// onlyProvider checks the single item and attachment on the way, so each load here tests the count
// too.
TEST(ShareInputTest, CommandLineMakesOneItemWithOneAttachment)
{
    QTemporaryDir dir;
    const QString first = write(dir, QStringLiteral("first.txt"), "first file");
    const QString second = write(dir, QStringLiteral("second.txt"), "second file");

    // --text, a file URI as the desktop entry passes it, and only the first of several paths.
    const auto text = makeShareRequest({QStringLiteral("from the option"), {}, true, {}});
    EXPECT_EQ(loadNow(onlyProvider(text)).item.toString(), QStringLiteral("from the option"));
    // The first path is a URI and the second a plain path, so the expected text shows both that
    // the URI was resolved and that the second file was ignored.
    const auto uri = makeShareRequest(
        {std::nullopt, {QUrl::fromLocalFile(first).toString(), second}, true, {}});
    EXPECT_EQ(loadNow(onlyProvider(uri)).item.toString(), QStringLiteral("first file"));

    // A link to no file is a link, never text.
    const auto link
        = makeShareRequest({std::nullopt, {QStringLiteral("https://example.com/a?b=c")}, true, {}});
    EXPECT_EQ(onlyProvider(link).registeredTypeIdentifier(), typeURL);
    EXPECT_FALSE(onlyProvider(link).hasItemConformingToTypeIdentifier(typeText));

    // Standard input, only when it is not a terminal.
    CommandLineInput piped {std::nullopt, {}, false, [] {
                                auto buffer = std::make_unique<QBuffer>();
                                // Filled before it is opened, since QBuffer does not accept new
                                // data while open.
                                buffer->setData("piped\ttext\n");
                                buffer->open(QIODevice::ReadOnly);
                                return std::unique_ptr<QIODevice>(std::move(buffer));
                            }};
    // The tab and the final newline have to survive; nothing is trimmed.
    EXPECT_EQ(loadNow(onlyProvider(makeShareRequest(piped))).item.toString(),
              QStringLiteral("piped\ttext\n"));
}

// These inputs are refused while the request is being made, before any load. A usageError is a
// wrong command line and a readError a path that cannot be read; the process tests expect codes 2
// and 1 for the same kinds of input. The missing picture shows that a path must exist even if its
// name promises no text.
TEST(ShareInputTest, BadCommandLinesAndUnreadableInputsAreRefused)
{
    QTemporaryDir dir;
    const QString file = write(dir, QStringLiteral("a.txt"), "x");
    const struct
    {
        const char *what;
        CommandLineInput input;
        ShareRequest::Outcome outcome;
        const char *messagePart;
    } cases[] = {
        {"text and a file",
         {QStringLiteral("t"), {file}, true, {}},
         ShareRequest::Outcome::usageError,
         "not both"},
        {"nothing on a terminal",
         {std::nullopt, {}, true, {}},
         ShareRequest::Outcome::usageError,
         "standard input"},
        {"missing file",
         {std::nullopt, {dir.filePath("gone.png")}, true, {}},
         ShareRequest::Outcome::readError,
         "does not exist"},
        {"folder",
         {std::nullopt, {dir.path()}, true, {}},
         ShareRequest::Outcome::readError,
         "is a folder"},
        {"missing file URI",
         {std::nullopt, {QStringLiteral("file:///no/such/file.txt")}, true, {}},
         ShareRequest::Outcome::readError,
         "does not exist"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto request = makeShareRequest(testCase.input);
        EXPECT_EQ(request.outcome, testCase.outcome);
        EXPECT_TRUE(request.message.contains(QString::fromUtf8(testCase.messagePart)))
            << request.message.toStdString();
        EXPECT_EQ(request.context, nullptr);
    }
    // Root can read a file whatever its permissions, so the check would prove nothing there.
    if (geteuid() != 0) {
        const QString locked = write(dir, QStringLiteral("locked.txt"), "secret");
        // An empty set takes away every permission, the owner's included.
        QFile::setPermissions(locked, QFileDevice::Permissions());
        EXPECT_EQ(makeShareRequest({std::nullopt, {locked}, true, {}}).outcome,
                  ShareRequest::Outcome::readError);
    }
}

TEST(ShareInputTest, TextIsUtf8OrMarkedUtf16AndNothingElse)
{
    // Mixes characters of one to four bytes in UTF-8; the last one also needs a surrogate pair in
    // UTF-16.
    const QString sample = QStringLiteral("Grüße, 雪 ☃ \U0001F600");
    QByteArray utf16le = QByteArray::fromHex("fffe");
    QByteArray utf16be = QByteArray::fromHex("feff");
    // Goes by UTF-16 code units, so the last character takes two turns. For 雪, U+96EA, low is ea
    // and high is 96: the little-endian array gets ea 96 and the big-endian one 96 ea, each behind
    // its own mark.
    for (const QChar c : sample) {
        const char low = char(c.unicode() & 0xff), high = char(c.unicode() >> 8);
        utf16le.append(low).append(high);
        utf16be.append(high).append(low);
    }
    const struct
    {
        const char *what;
        QByteArray bytes;
        // Unset where decoding must fail. Where a mark leads the bytes, the expected text does not
        // contain it. The cut-off row drops the last of the four bytes of the final character.
        std::optional<QString> text;
    } cases[] = {
        {"UTF-8", sample.toUtf8(), sample},
        {"UTF-8 with a byte-order mark", QByteArray::fromHex("efbbbf") + sample.toUtf8(), sample},
        {"UTF-16 little-endian with a mark", utf16le, sample},
        {"UTF-16 big-endian with a mark", utf16be, sample},
        {"Latin-1", QByteArray("caf\xe9"), std::nullopt},
        {"a stray continuation byte", QByteArray("a\x80z"), std::nullopt},
        {"a cut-off sequence", sample.toUtf8().chopped(1), std::nullopt},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // New for each row, because the check below takes an empty string as the sign of success.
        QString error;
        EXPECT_EQ(decodeSharedText(testCase.bytes, QStringLiteral("the input"), &error),
                  testCase.text);
        EXPECT_EQ(error.isEmpty(), testCase.text.has_value());
    }

    // A file that is not text of either kind fails its load with a message, not the text.
    QTemporaryDir dir;
    const QString path = write(dir, QStringLiteral("latin1.txt"), "caf\xe9 cr\xe8me");
    // The request itself is accepted; the wrong encoding comes to light only when the item is
    // loaded.
    const auto result = loadNow(onlyProvider(makeShareRequest({std::nullopt, {path}, true, {}})));
    EXPECT_FALSE(result.item.isValid());
    // Guards the dereference of the error on the next line.
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(result.error->localizedDescription.contains(QStringLiteral("not UTF-8")));
}

TEST(ShareInputTest, ReadingStopsAtTheBoundInBoundedSteps)
{
    QString error;
    QBuffer exact;
    exact.setData(QByteArray(1000, 'a'));
    exact.open(QIODevice::ReadOnly);
    // The bound is inclusive: 1000 bytes fit a bound of 1000, while 1001 are refused below.
    EXPECT_EQ(readBounded(exact, 1000, QStringLiteral("x"), &error)->size(), 1000);

    QBuffer over;
    over.setData(QByteArray(1001, 'a'));
    over.open(QIODevice::ReadOnly);
    EXPECT_FALSE(readBounded(over, 1000, QStringLiteral("x"), &error));
    // One byte past the bound is enough to tell too much from just enough, so the reader may take
    // that byte and no more.
    EXPECT_LE(over.pos(), 1001);

    // An endless source ends at the bound rather than filling the memory.
    QFile zero(QStringLiteral("/dev/zero"));
    // The device never reports an end, so the refusal has to come from counting the bytes read.
    ASSERT_TRUE(zero.open(QIODevice::ReadOnly));
    EXPECT_FALSE(readBounded(zero, maxInputBytes, QStringLiteral("standard input"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("larger than 16 MB"))) << error.toStdString();
}
