/*
 * Checks how a feedback mail becomes links for several mail programs, and how one link is picked
 * and opened. python3 parses the links back, so the encoding is judged by an independent reader.
 * The choice is tested with recording scheme handlers, which note what is asked and opened. The
 * window tests run the full path and look at the URL handed over or the alert presented. Links are
 * found by position, so their order, with mailto: last, matters here.
 */
#include "Quillary/Settings/ComposeMail.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/AlertController.h"
#include "Platform/UI/Window.h"
#include "Platform/Web/SchemeHandlers.h"
#include "tests/Platform/UI/Flush.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using platform::RecordingSchemeHandlers;
namespace strings = quillary::LocalizedStrings;

namespace {

const QString address = QStringLiteral("support@example.com");

struct MailCase
{
    QString subject;
    QString body;
};

// The about screen's feedback body, as the contact rows write it.
const QString feedbackBody = QStringLiteral("Version: 1.0\nLinux 6.1.0-28-amd64\n\n");

// The rows hold characters that would change the meaning of a raw query: & and = split parameters,
// # ends the query, + is read as a space. A literal %20 must come back as three characters, so its
// percent sign has to travel as %25. The empty row asks that both parameters are still present.
const std::vector<MailCase> mailCases = {
    {"[Feedback] Quillary", feedbackBody},
    {"[Issue] Quillary", feedbackBody},
    {"spaces in  the subject", "and in the body"},
    {"R&D question", "a=1&b=2"},
    {"C++ & more", "1 + 1 = 2"},
    {"why?", "what? #hash #"},
    {"100% sure", "%20 is not a space, %%"},
    {"\"quoted\" and 'single'", "<tags> `ticks` \\back\\"},
    {"grüße aus München", "üöäß"},
    {"party 🎉", "😀 emoji\u200d 👩‍💻"},
    {"lines", "one\ntwo\r\nthree\rfour\n"},
    {"", ""},
    {"&subject=injected", "&body=injected&to=evil@example.com"},
};

// python3's own reading of each link: the scheme, the recipient (the path of "mailto:", the "to" or
// "recipient" value of the others), the subject and the body.
QJsonArray pythonReading(const QStringList &links)
{
    // parse_qsl drops parameters without a value unless keep_blank_values is set, and the empty
    // row would then lose its keys. The keys are sorted so that they can be compared with fixed
    // lists.
    const char *script = R"(
import json, sys
from urllib.parse import urlsplit, parse_qsl, unquote
result = []
for link in json.load(sys.stdin):
    parts = urlsplit(link)
    values = dict(parse_qsl(parts.query, keep_blank_values=True, strict_parsing=False))
    recipient = unquote(parts.path) if parts.scheme == "mailto" else values.get("to", values.get("recipient"))
    result.append({"scheme": parts.scheme, "recipient": recipient,
                   "subject": values.get("subject"), "body": values.get("body"),
                   "keys": sorted(values.keys())})
json.dump(result, sys.stdout)
)";
    QProcess python;
    python.start("python3", {"-c", script});
    // EXPECT is used because ASSERT needs a function that returns void. If python fails without
    // output, the result is an empty array and the caller's size check stops the test.
    EXPECT_TRUE(python.waitForStarted());
    python.write(QJsonDocument(QJsonArray::fromStringList(links)).toJson());
    // json.load reads up to the end of its input, so without closing the channel python would wait
    // until the timeout.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

QString withCrlf(QString text)
{
    // Line breaks are first reduced to \n, the pair before the lone \r; the other way round \r\n
    // would become two breaks. "one\ntwo\r\nthree\rfour\n" thus ends up with four \r\n.
    text.replace("\r\n", "\n").replace('\r', '\n');
    return text.replace("\n", "\r\n");
}

} // namespace

TEST(ComposeMailTest, PythonReadsBackExactlyWhatEveryLinkCarries)
{
    const QStringList schemes = {"googlegmail", "ms-outlook", "ymail", "readdle-spark", "mailto"};
    QStringList links;
    for (const MailCase &c : mailCases) {
        const QStringList forms = quillary::mailComposeLinks(address, c.subject, c.body);
        ASSERT_EQ(forms.size(), 5);
        links += forms;
    }
    const QJsonArray readings = pythonReading(links);
    ASSERT_EQ(readings.size(), links.size());
    for (qsizetype i = 0; i < links.size(); ++i) {
        // Five links per case, in the order of schemes: link 12 is case 2 (12 / 5) and scheme 2
        // (12 % 5), which is ymail.
        const MailCase &c = mailCases[i / 5];
        const QString scheme = schemes[i % 5];
        const QJsonObject reading = readings[i].toObject();
        const std::string where = links[i].toStdString();
        EXPECT_EQ(reading["scheme"].toString(), scheme) << where;
        EXPECT_EQ(reading["recipient"].toString(), address) << where;
        EXPECT_EQ(reading["subject"].toString(), c.subject) << where;
        EXPECT_EQ(reading["body"].toString(), scheme == "mailto" ? withCrlf(c.body) : c.body)
            << where;
        // Nothing in a value may start a parameter of its own.
        const QStringList expectedKeys = scheme == "mailto" ? QStringList {"body", "subject"}
            : scheme == "readdle-spark" ? QStringList {"body", "recipient", "subject"}
                                        : QStringList {"body", "subject", "to"};
        QStringList keys;
        for (const auto &k : reading["keys"].toArray()) {
            keys.append(k.toString());
        }
        // The body of the last row would add a "to" key to the mailto link if its & were left raw.
        EXPECT_EQ(keys, expectedKeys) << where;
        // Each link is a valid URL that Qt keeps exactly as written.
        const QUrl url = QUrl::fromEncoded(links[i].toUtf8(), QUrl::StrictMode);
        EXPECT_TRUE(url.isValid()) << where;
        EXPECT_EQ(url.toEncoded(), links[i].toUtf8()) << where;
    }
}

// A space becomes %20, a literal + becomes %2B, and the lone \n in the body becomes %0D%0A.
TEST(ComposeMailTest, TheMailtoLinkFollowsRfc6068)
{
    const QString link = quillary::mailComposeLinks(address, "a b&c=d?e#f%g+h", "x\ny").last();
    EXPECT_EQ(link,
              "mailto:support@example.com?subject=a%20b%26c%3Dd%3Fe%23f%25g%2Bh&body=x%0D%0Ay");
    EXPECT_EQ(quillary::encodeMailQueryValue("ü"), "%C3%BC");
    EXPECT_EQ(quillary::encodeMailQueryValue("AZaz09-._~"), "AZaz09-._~");
}

TEST(ComposeMailTest, TheFirstProgramTheDesktopCanOpenIsChosenInTheirOrder)
{
    struct Case
    {
        QStringList installed;
        QString expectedScheme;
    };
    // The fifth row lists the programs in reverse, to show that the order of the links decides and
    // not that of the installed list.
    const Case cases[] = {
        {{}, "mailto"},
        {{"mailto"}, "mailto"},
        {{"ymail", "mailto"}, "ymail"},
        {{"readdle-spark"}, "readdle-spark"},
        {{"readdle-spark", "ms-outlook", "googlegmail"}, "googlegmail"},
        {{"ms-outlook", "ymail"}, "ms-outlook"},
    };
    for (const Case &c : cases) {
        RecordingSchemeHandlers handlers(c.installed);
        const auto url = quillary::mailFallbackUrl(address, "Hi", "there", handlers);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->scheme(), c.expectedScheme) << c.installed.join(",").toStdString();
    }
    RecordingSchemeHandlers none;
    (void)quillary::mailFallbackUrl(address, "Hi", "there", none);
    EXPECT_EQ(none.askedSchemes(),
              QStringList({"googlegmail", "ms-outlook", "ymail", "readdle-spark"}))
        << "the programs are asked in their order, and mailto: is the last resort without asking";
}

namespace {

// Gives composeMail a key window whose root can show the alert when no presenter is passed.
class ComposeMailWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(500, 400);
        root = new platform::ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }

    // Looked up afresh at each call; null while nothing, or something other than an alert, is
    // presented.
    platform::AlertController *alert()
    {
        return qobject_cast<platform::AlertController *>(root->presentedViewController());
    }

    platform::Window window;
    platform::ViewController *root = nullptr;
};

} // namespace

TEST_F(ComposeMailWindowTest, TheChosenLinkIsHandedToItsProgram)
{
    RecordingSchemeHandlers handlers({"ymail", "mailto"});
    quillary::composeMail(nullptr, address, "[Issue] Quillary", feedbackBody, handlers);
    ASSERT_EQ(handlers.openedUrls().size(), 1u);
    // Index 2 is the ymail link. It wins over mailto:, which is installed too, and must be opened
    // byte for byte as built.
    EXPECT_EQ(handlers.openedUrls()[0].toEncoded(),
              quillary::mailComposeLinks(address, "[Issue] Quillary", feedbackBody)[2].toUtf8());
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(ComposeMailWindowTest, WithoutAMailProgramTheFailedSendAlertShows)
{
    // Neither a program nor a handler for mailto: links: nothing is opened, the user is told.
    RecordingSchemeHandlers handlers;
    quillary::composeMail(nullptr, address, "Hi", "there", handlers);
    EXPECT_TRUE(handlers.openedUrls().empty());
    ASSERT_NE(alert(), nullptr) << "shown on the key window's root";
    EXPECT_EQ(alert()->alertTitle(), strings::common::error());
    EXPECT_EQ(alert()->message(),
              strings::about::failedToSendEmail(strings::about::noMailProgram()));
    ASSERT_EQ(alert()->actionCount(), 1);
    EXPECT_EQ(alert()->actionTitle(0), strings::common::ok());
    EXPECT_EQ(alert()->actionStyle(0), platform::AlertController::ActionStyle::Cancel);
    alert()->trigger(0);
    EXPECT_TRUE(waitWithDeletes([&] { return alert() == nullptr; }));
}

// A handler that is registered but cannot be started.
class RefusingHandlers : public RecordingSchemeHandlers
{
public:
    using RecordingSchemeHandlers::RecordingSchemeHandlers;
    // Records the URL before it refuses, so a test can tell a failed attempt from none at all.
    bool open(const QUrl &url) override
    {
        RecordingSchemeHandlers::open(url);
        return false;
    }
};

TEST_F(ComposeMailWindowTest, ALinkThatCannotBeHandedOnShowsTheAlertOnTheGivenPresenter)
{
    RefusingHandlers handlers({"mailto"});
    platform::ViewController *presenter = new platform::ViewController;
    // The presenter is itself presented by the root, so an alert found on it shows that the given
    // controller was used.
    root->present(presenter, false);
    quillary::composeMail(presenter, address, "Hi", "there", handlers);
    EXPECT_EQ(handlers.openedUrls().size(), 1u);
    EXPECT_NE(qobject_cast<platform::AlertController *>(presenter->presentedViewController()),
              nullptr);
}
