/*
 * Checks the actions that open the app: the link each one hands over, the analytics event it logs,
 * its published definition and the ready-made shortcuts. Actions run by title or phrase through
 * the command line runner, or directly through perform. Either way the link ends up in the
 * fixture's openInApp, which appends it to openedLinks. That list and the recorded events grow
 * during a test, so a loop over cases has to clear both before each run.
 */
#include "ShortcutsFixture.h"

#include "Quillary/Shortcuts/CreateSnippetInAppIntent.h"
#include "Quillary/Shortcuts/EditSnippetInAppIntent.h"
#include "Quillary/Shortcuts/QuillaryIntents.h"
#include "Quillary/Shortcuts/QuillaryShortcuts.h"
#include "Quillary/Shortcuts/ShowCollectionIntent.h"
#include "Quillary/Shortcuts/ShowSnippetIntent.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Intents/IntentsCommandLine.h"

#include <QTextStream>

using namespace quillary;

namespace shortcutstest {
namespace {

class OpenAppTest : public ShortcutsFixture
{
protected:
    void SetUp() override
    {
        ShortcutsFixture::SetUp();
        // The shared analytics object is global to the process, so it is set for each test and has
        // to be taken back in TearDown.
        platform::Analytics::setShared(analytics);
    }
    void TearDown() override
    {
        // Without this reset, tests that run later in the same process would still find this
        // recorder installed.
        platform::Analytics::setShared({});
        ShortcutsFixture::TearDown();
    }

    // Runs one command line against a newly built package and returns its exit code. Waiting here
    // until the coroutine ends keeps the package, strings and streams alive while the runner uses
    // them. Text on the error stream marks the test as failed but does not stop it, so the exit
    // code still reaches the caller. The trimmed output is handed back only when a pointer was
    // given.
    int run(const QStringList &arguments, QString *output = nullptr)
    {
        const auto package = QuillaryIntents::package(*this);
        platform::IntentsCommandLine commandLine(package);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int code = QCoro::waitFor(commandLine.run(arguments, &outStream, &errStream));
        EXPECT_EQ(err, QString());
        if (output) {
            *output = out.trimmed();
        }
        return code;
    }

    // The test framework builds a new fixture object for each test, so every test starts with an
    // empty recorder.
    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
};

TEST_F(OpenAppTest, EachActionHandsItsLinkOverAndSucceedsWithNothing)
{
    const auto stored = add(QStringLiteral("Greeting"));
    const struct
    {
        QStringList arguments;
        QString link;
        const char *event;
    } cases[] = {
        {{"run", "Show Collection", "--collection", "R&D"},
         "quillary://collection?id=R%26D",
         "RunShowCollectionIntent"},
        {{"run", "Show Collection", "--collection", "Work notes"},
         "quillary://collection?id=Work%20notes",
         "RunShowCollectionIntent"},
        {{"run", "Show Snippet", "--snippet", stored.id},
         "quillary://snippet?id=" + stored.id,
         "RunShowSnippetIntent"},
        {{"run", "Edit Snippet in App", "--snippet", stored.id},
         "quillary://edit-snippet?id=" + stored.id,
         "RunEditSnippetInAppIntent"},
        {{"run", "Create Snippet in App"}, "quillary://new-snippet", "RunCreateSnippetInAppIntent"},
        {{"run", "Create Snippet in App", "--useClipboardContent", "false"},
         "quillary://new-snippet",
         "RunCreateSnippetInAppIntent"},
        {{"run", "Create Snippet in App", "--useClipboardContent"},
         "quillary://new-snippet?fromClipboard=true",
         "RunCreateSnippetInAppIntent"},
        {{"phrase", "Create a snippet in Quillary"},
         "quillary://new-snippet",
         "RunCreateSnippetInAppIntent"},
        {{"phrase", "Create a snippet from clipboard in Quillary"},
         "quillary://new-snippet?fromClipboard=true",
         "RunCreateSnippetInAppIntent"},
        {{"phrase", "Create a snippet from pasteboard in Quillary"},
         "quillary://new-snippet?fromClipboard=true",
         "RunCreateSnippetInAppIntent"},
    };
    // The same variables serve all cases, and the trace names the command line that was running
    // when a check fails.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.arguments.join(' ').toStdString());
        // Both records still hold what the previous case left; without clearing them the second
        // case would find two links and two events where one is expected.
        openedLinks.clear();
        analytics->clear();
        QString output;
        EXPECT_EQ(run(testCase.arguments, &output), 0);
        // An empty object means that the action returned neither a value nor a dialog.
        EXPECT_EQ(output, "{}");
        EXPECT_EQ(openedLinks, QStringList({testCase.link}));
        // Stops the test on a mismatch, since the next line reads the first event.
        ASSERT_EQ(analytics->events().size(), 1u);
        EXPECT_EQ(analytics->events()[0].name, testCase.event);
    }
}

TEST_F(OpenAppTest, IdsAreEncodedLikeNamesAndADeletedSnippetStillOpensTheApp)
{
    // The snippet is not looked up: one deleted since it was picked still gives its link.
    ShortcutSnippet gone;
    // The characters & and = would break the query apart if left raw, so the links must carry
    // a%26b%3Dc.
    gone.id = QStringLiteral("a&b=c");
    finish(ShowSnippetIntent {gone}.perform(*this));
    finish(EditSnippetInAppIntent {gone}.perform(*this));
    ShortcutSnippet uuid;
    // Letters, digits and hyphens are left alone by percent-encoding, so this id appears unchanged
    // in its link.
    uuid.id = QStringLiteral("0F6C1D2E-3B4A-4C5D-8E9F-A0B1C2D3E4F5");
    finish(EditSnippetInAppIntent {uuid}.perform(*this));
    EXPECT_EQ(
        openedLinks,
        QStringList({"quillary://snippet?id=a%26b%3Dc", "quillary://edit-snippet?id=a%26b%3Dc",
                     "quillary://edit-snippet?id=" + uuid.id}));
    // The deeplink a snippet carries and the link the show action opens must be identical, so a
    // change to the encoding of one has to be made in the other too.
    EXPECT_EQ(ShortcutSnippet::deeplinkFor(gone.id), openedLinks.first());
}

TEST_F(OpenAppTest, DefinitionsOpenTheAppWithTheirTitlesAndSummaries)
{
    const auto package = QuillaryIntents::package(*this);
    const struct
    {
        const char *typeName;
        const char *title;
        const char *summary;
        const char *parameter;
        const char *parameterTitle;
        // Rows that leave this out expect an empty list. Their parameter already appears in the
        // summary as a ${...} slot, while the last row's summary does not mention its parameter.
        const char *listed = nullptr;
    } cases[] = {
        {"ShowCollectionIntent", "Show Collection", "Show ${collection}", "collection",
         "Collection"},
        {"ShowSnippetIntent", "Show Snippet", "Show ${snippet}", "snippet", "Snippet"},
        {"EditSnippetInAppIntent", "Edit Snippet in App", "Edit ${snippet} in the app", "snippet",
         "Snippet"},
        {"CreateSnippetInAppIntent", "Create Snippet in App", "Create a snippet in the app",
         "useClipboardContent", "Use Clipboard Content", "useClipboardContent"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.typeName);
        // The definition is searched by type name, so this test does not depend on the order of
        // intents in the package.
        const auto found
            = std::find_if(package.intents.begin(), package.intents.end(), [&](const auto &intent) {
                  return intent.typeName == QLatin1String(testCase.typeName);
              });
        // Reading through the end iterator would be undefined, so a missing intent has to stop the
        // test here.
        ASSERT_NE(found, package.intents.end());
        EXPECT_EQ(found->title, testCase.title);
        EXPECT_TRUE(found->openAppWhenRun);
        EXPECT_FALSE(found->description);
        const auto *summary = found->summary.select({});
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->text, testCase.summary);
        EXPECT_EQ(summary->listed, testCase.listed ? QStringList {testCase.listed} : QStringList());
        ASSERT_EQ(found->parameters.size(), 1u);
        EXPECT_EQ(found->parameters[0].key, testCase.parameter);
        EXPECT_EQ(found->parameters[0].title, testCase.parameterTitle);
    }
}

TEST_F(OpenAppTest, FourReadyMadeShortcutsInOrder)
{
    const auto shortcuts = QuillaryShortcuts::appShortcuts();
    // The loop below uses the same index for both arrays, so a fifth shortcut would read past the
    // end of the expected ones.
    ASSERT_EQ(shortcuts.size(), 4u);
    const QString token = QLatin1String(platform::AppShortcut::applicationNameToken);
    // The phrases stop before the application name. The loop appends the token to each, so "Create
    // a snippet in " is compared as that text followed by the placeholder.
    const struct
    {
        const char *intent;
        QStringList phrases;
        const char *shortTitle;
        const char *image;
    } expected[] = {
        {"ExpandLastUsedSnippetIntent",
         {"Expand last used snippet in "},
         "Expand Last Used Snippet",
         "text.viewfinder"},
        {"ExpandMostUsedSnippetIntent",
         {"Expand the most used snippet in "},
         "Expand Most Used Snippet",
         "trophy"},
        {"CreateSnippetInAppIntent",
         {"Create a snippet in "},
         "Create Snippet",
         "character.cursor.ibeam"},
        {"CreateSnippetInAppIntent",
         {"Create a snippet from clipboard in ", "Create a snippet from pasteboard in "},
         "Create Snippet from Clipboard",
         "scissors"},
    };
    // Entries are compared by position, so reordering the shortcuts fails the test even when their
    // contents are unchanged.
    for (size_t i = 0; i < shortcuts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shortcuts[i].intentTypeName, expected[i].intent);
        QStringList phrases;
        for (const QString &phrase : expected[i].phrases) {
            phrases.append(phrase + token);
        }
        EXPECT_EQ(shortcuts[i].phrases, phrases);
        EXPECT_EQ(shortcuts[i].shortTitle, expected[i].shortTitle);
        EXPECT_EQ(shortcuts[i].systemImageName, expected[i].image);
    }
    // The two that open the editor differ only in their preset.
    EXPECT_FALSE(shortcuts[2].parameters.flag(QStringLiteral("useClipboardContent")));
    EXPECT_TRUE(shortcuts[3].parameters.flag(QStringLiteral("useClipboardContent")));
}

} // namespace
} // namespace shortcutstest
