/*
 * Checks that HtmlView shows a page without fetching anything from the network or disk, and that a
 * click on a link goes to the link opener, scrolls the page or does nothing. Two witnesses run on
 * threads of their own: a local web server that counts requests and a set of named pipes that
 * notice being opened. A test builds a page, hands it to showHtml, lets showAndLayOut paint it so
 * that images are asked for, and then reads the witnesses. Both witnesses are first shown to work,
 * since a silent one would let the tests pass for nothing.
 */
#include "Platform/Web/HtmlView.h"

#include "tests/support/EventLoop.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::HtmlView;

namespace {

// A web server on 127.0.0.1 that counts every request it gets, whatever the path or method.
class CountingServer
{
public:
    CountingServer()
    {
        // Answering with Handled before routing means no route has to be registered for a path to
        // be counted.
        m_server.set_pre_routing_handler([this](const httplib::Request &, httplib::Response &res) {
            ++m_requests;
            res.set_content("x", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        });
        // Binding comes before the thread starts, so the port is known, and m_port no longer
        // changes, once the server runs.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Without this wait a test could send its request, or the destructor call stop(), before
        // the server is listening.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~CountingServer()
    {
        // stop() makes listen_after_bind() return; a join without it would wait forever.
        m_server.stop();
        m_thread.join();
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }
    int requests() const { return m_requests; }
    void reset() { m_requests = 0; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // Atomic because the server's threads add to it while the test's thread reads and resets it.
    std::atomic<int> m_requests {0};
};

// Named pipes in place of files: a writer can open a pipe without blocking only while a reader
// has it open, so polling for that shows whether anyone opened the "file". The watcher then
// closes its end at once, which ends the reader's read, so a reader never hangs.
class OpenWatcher
{
public:
    explicit OpenWatcher(const QStringList &paths)
    {
        for (const QString &path : paths) {
            // The thread later goes through m_paths without a lock, so the list is filled
            // completely before the thread starts and not changed afterwards.
            m_paths.push_back(QFile::encodeName(path).toStdString());
            ::mkfifo(m_paths.back().c_str(), 0600);
        }
        m_thread = std::thread([this] {
            while (!m_stop) {
                for (const std::string &path : m_paths) {
                    // With O_NONBLOCK, opening a pipe for writing fails at once when nobody is
                    // reading it, so a valid descriptor means that a reader is there.
                    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        // Recorded before the close: closing lets the reader see its end of file
                        // and ask at once.
                        {
                            std::lock_guard lock(m_mutex);
                            m_opened.insert(path);
                        }
                        ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~OpenWatcher()
    {
        // The flag must be set before the join, as the loop ends only when it sees it. The join
        // must finish before the members the thread uses are destroyed.
        m_stop = true;
        m_thread.join();
    }
    std::set<std::string> opened() const
    {
        // Returns a copy made under the lock, so the caller can inspect it while the thread goes
        // on inserting.
        std::lock_guard lock(m_mutex);
        return m_opened;
    }

private:
    std::vector<std::string> m_paths;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    mutable std::mutex m_mutex;
    // A set, so a pipe that several polling rounds find open still counts once.
    std::set<std::string> m_opened;
};

QByteArray pngBytes(const QColor &color)
{
    // One flat opaque colour, and PNG loses nothing, so the decoded picture still has exactly this
    // colour for containsColor to find.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString dataUrl(const QByteArray &bytes, const char *type)
{
    // For example, the bytes 0, 1, 2 with type "image/png" give "data:image/png;base64,AAEC".
    return QStringLiteral("data:%1;base64,%2")
        .arg(QLatin1String(type), QString::fromLatin1(bytes.toBase64()));
}

// Looks for an exact match and stops at the first one, so it suits flat colours but not blended or
// smoothed edges.
bool containsColor(const QImage &image, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

void showAndLayOut(HtmlView &view)
{
    // The fixed size also matters to the scrolling test, which needs a page taller than the view.
    view.resize(600, 500);
    view.show();
    // Painting lays out the document, which is when images are asked for.
    (void)view.grab();
    // Gives delayed work, such as a page refresh, time to show itself before the caller checks
    // that nothing happened.
    testsupport::spinFor(300);
}

// Clicks the middle of the character at `position` of the view's document.
void clickAt(HtmlView &view, int position)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    // The cursor's rectangle is a thin bar at the left edge of the character, so the click is
    // moved 3 pixels right to land on the glyph. It is in viewport coordinates, which is why the
    // viewport gets the click. Nothing scrolls here, so the character must already be visible.
    const QRect rect = view.cursorRect(cursor);
    const QPoint point(rect.center().x() + 3, rect.center().y());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

// Finds the first occurrence only and returns -1 when the text is missing, so the text must be
// present, and its first occurrence must be the one meant.
int positionOf(const HtmlView &view, const QString &text)
{
    return static_cast<int>(view.document()->toPlainText().indexOf(text));
}

} // namespace

TEST(HtmlView, TheWatcherSeesAReadOfAPipe)
{
    // The hostile-page test relies on the watcher; prove it notices an ordinary file read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("probe"));
    OpenWatcher watcher({path});
    QFile file(path);
    // Opening a pipe for reading blocks until a writer opens it, so this returns only once the
    // watcher has come by. readAll() then ends when the watcher closes its end, and by then the
    // path is recorded, so the check below needs no wait.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.readAll();
    file.close();
    EXPECT_EQ(watcher.opened().size(), 1u);
}

TEST(HtmlView, AHostilePageMakesNoRequestAndReadsNoFile)
{
    CountingServer server;
    {
        // The server answers and counts, so a zero below means nothing asked.
        httplib::Client client("127.0.0.1", QUrl(server.url("/")).port());
        // If this request failed, a later count of zero would prove nothing, so the test stops
        // here.
        ASSERT_TRUE(client.Get("/probe"));
        ASSERT_EQ(server.requests(), 1);
        // Takes the probe out of the count, leaving only what the page causes.
        server.reset();
    }
    QTemporaryDir dir;
    const QString secretImage = dir.filePath(QStringLiteral("secret.png"));
    const QString secretCss = dir.filePath(QStringLiteral("secret.css"));
    const QString relativeImage = dir.filePath(QStringLiteral("relative.png"));
    const QString relativeCss = dir.filePath(QStringLiteral("relative.css"));
    // The pipes must exist before the page is shown. All four names are watched, the two that the
    // page gives as full file URLs and the two it gives as bare relative names.
    OpenWatcher watcher({secretImage, secretCss, relativeImage, relativeCss});
    // A relative name would be looked up from the working folder.
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process, so the old one is put back below, before
    // the temporary folder is removed.
    QDir::setCurrent(dir.path());

    const QString fileImage = QUrl::fromLocalFile(secretImage).toString();
    const QString fileCss = QUrl::fromLocalFile(secretCss).toString();
    // All nine values go in with one arg() call, which puts the same value at each repeat of a
    // marker. %3 is thus the local style sheet both in a link and in an @import, and %7 the remote
    // picture twice, the second time without an alt text.
    const QString page
        = QStringLiteral(
              "<html><head>"
              "<meta http-equiv=\"refresh\" content=\"0; url=%1\">"
              "<link rel=\"stylesheet\" href=\"%2\"><link rel=\"stylesheet\" type=\"text/css\" "
              "href=\"%3\">"
              "<link rel=\"stylesheet\" href=\"relative.css\">"
              "<style>@import url(\"%4\"); @import \"%3\";"
              " p.bg { background-image: url(\"%5\") } body { background: url(%5) }</style>"
              "<script src=\"%6\"></script>"
              "<script>document.write('SCRIPT RAN'); fetch('%1');"
              " new Image().src = '%5';</script>"
              "</head><body background=\"%5\">"
              "<p class=\"bg\" style=\"background-image: url('%5')\">Before"
              " <img src=\"%7\" alt=\"remote picture\"> <img src=\"%8\" alt=\"local secret\">"
              " <img src=\"relative.png\" alt=\"relative picture\"> <img src=\"%7\"></p>"
              "<iframe src=\"%9\">frame fallback</iframe>"
              "<table background=\"%5\"><tr><td background=\"%5\">cell</td></tr></table>"
              "<object data=\"%9\"></object><video src=\"%9\"></video>"
              "<p>After</p></body></html>")
              .arg(server.url("/refresh"), server.url("/style.css"), fileCss,
                   server.url("/import.css"), server.url("/background.png"),
                   server.url("/script.js"), server.url("/image.png"), fileImage,
                   server.url("/frame.html"));

    // Lives outside the inner block because the connected lambda writes to it and it is checked
    // after the view is gone.
    std::vector<QUrl> refused;
    {
        // The inner block destroys the view before the counts are read, so a request made while it
        // is being torn down would count too.
        HtmlView view;
        QObject::connect(&view, &HtmlView::resourceRefused,
                         [&refused](const QUrl &url) { refused.push_back(url); });
        view.showHtml(page);
        showAndLayOut(view);

        const QString text = view.toPlainText();
        EXPECT_FALSE(text.contains(QStringLiteral("SCRIPT RAN"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("remote picture"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("local secret"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("relative picture"))) << text.toStdString();
        // Qt's text documents hold this character where an image stands. Its absence shows that no
        // image was inserted, not even for the picture that has no alt text to show instead.
        EXPECT_FALSE(text.contains(QChar::ObjectReplacementCharacter)) << text.toStdString();
        // A source would be set if the view had navigated, for instance by following the refresh.
        EXPECT_TRUE(view.source().isEmpty());
    }
    QDir::setCurrent(previous);

    EXPECT_EQ(server.requests(), 0);
    EXPECT_TRUE(watcher.opened().empty());
    // Qt did ask; each answer was a refusal.
    EXPECT_FALSE(refused.empty());
}

TEST(HtmlView, InlineDataStaysAndLoadsWithoutAnyRequest)
{
    const QColor red(255, 0, 0);
    // The style sheet reads "p.marked { color: #00ff00 }" once decoded, so green text shows that
    // the import was applied. Its percent escapes survive because arg() with several values does
    // not search the inserted text for markers.
    const QString page
        = QStringLiteral("<html><head><style>@import url(\"%1\");</style></head><body>"
                         "<p class=\"marked\">styled</p><img src=\"%2\" width=\"40\" height=\"40\" "
                         "alt=\"inline\"></body></html>")
              .arg(QStringLiteral("data:text/css,p.marked%20%7B%20color:%20%2300ff00%20%7D"),
                   dataUrl(pngBytes(red), "image/png"));
    HtmlView view;
    int refusals = 0;
    QObject::connect(&view, &HtmlView::resourceRefused, [&refusals] { ++refusals; });
    view.showHtml(page);
    showAndLayOut(view);

    EXPECT_EQ(refusals, 0);
    // The counterpart of the hostile page's check: here the image must be in the document.
    EXPECT_TRUE(view.toPlainText().contains(QChar::ObjectReplacementCharacter));
    // The 8 by 8 picture is stretched to 40 by 40, but being one flat colour it still holds exact
    // red pixels.
    EXPECT_TRUE(containsColor(view.grab().toImage(), red));
    const QTextBlock styled
        = view.document()->findBlock(positionOf(view, QStringLiteral("styled")));
    // The colour is read from the first run of text in the block, that is, from the formatting
    // after the style sheet took effect.
    EXPECT_EQ(styled.begin().fragment().charFormat().foreground().color(), QColor(0, 255, 0));
}

TEST(HtmlView, LinksOpenOutsideOrNotAtAllAndNeverNavigate)
{
    struct Case
    {
        const char *href;
        bool opens;
    };
    // Only http, https and mailto links may reach the opener. The others must do nothing, among
    // them a relative name, which has no scheme at all.
    const Case cases[] = {
        {"http://example.org/a", true},       {"https://example.org/b?c=d", true},
        {"mailto:someone@example.org", true}, {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},        {"relative/page.html", false},
        {"ftp://example.org/f", false},       {"quillary://snippet?id=1", false},
        {"data:text/html,<b>x</b>", false},
    };
    for (const Case &c : cases) {
        // A new view and list for each link, so a click in one case cannot count in the next.
        HtmlView view;
        std::vector<QUrl> opened;
        view.setLinkOpener([&opened](const QUrl &url) { opened.push_back(url); });
        // Escaping keeps the markup inside the data link part of the attribute's value.
        view.showHtml(QStringLiteral("<p>Go <a href=\"%1\">there</a> now</p>")
                          .arg(QString::fromLatin1(c.href).toHtmlEscaped()));
        showAndLayOut(view);
        // Taken after layout and before the click, so a difference later can only come from
        // following the link.
        const QString before = view.toHtml();
        // One character into the word, away from the edge of the link.
        clickAt(view, positionOf(view, QStringLiteral("there")) + 1);
        testsupport::spinFor(50);

        if (c.opens) {
            // Must stop the test on failure, since front() on an empty vector is undefined.
            ASSERT_EQ(opened.size(), 1u) << c.href;
            EXPECT_EQ(opened.front(), QUrl(QString::fromLatin1(c.href))) << c.href;
        } else {
            EXPECT_TRUE(opened.empty()) << c.href;
        }
        EXPECT_TRUE(view.source().isEmpty()) << c.href;
        EXPECT_EQ(view.toHtml(), before) << c.href;
    }
}

TEST(HtmlView, AnAnchorLinkScrollsWithinThePage)
{
    HtmlView view;
    std::vector<QUrl> opened;
    view.setLinkOpener([&opened](const QUrl &url) { opened.push_back(url); });
    QString page = QStringLiteral("<p><a href=\"#end\">to the end</a></p>");
    // 200 paragraphs are far taller than the 500 pixel view, so the anchor lies out of sight and
    // can be reached only by scrolling.
    for (int i = 0; i < 200; ++i) {
        page += QStringLiteral("<p>line %1</p>").arg(i);
    }
    page += QStringLiteral("<p><a name=\"end\"></a>the end</p>");
    view.showHtml(page);
    showAndLayOut(view);
    // Starting from 0 makes the later check mean that the click moved the page.
    ASSERT_EQ(view.verticalScrollBar()->value(), 0);
    clickAt(view, positionOf(view, QStringLiteral("to the end")) + 2);
    testsupport::spinFor(50);
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(view.source().isEmpty());
}
