/*
 * Runs the two expand intents against a temporary snippet store and checks which snippet they
 * pick, what text comes out and what is recorded as used. The fixture passes itself to perform as
 * the dependencies, and finish waits for the task and rethrows whatever it threw. A successful
 * expansion writes back to the store, so the order of calls within a test matters. The last test
 * goes through the command line runner instead of calling an intent directly.
 */
#include "ShortcutsFixture.h"

#include "Quillary/Shortcuts/ExpandLastUsedSnippetIntent.h"
#include "Quillary/Shortcuts/ExpandMostUsedSnippetIntent.h"
#include "Quillary/Shortcuts/GetSnippetError.h"
#include "Quillary/Shortcuts/QuillaryIntents.h"

#include "Platform/Intents/IntentsCommandLine.h"

#include <nlohmann/json.hpp>

using namespace quillary;

namespace shortcutstest {
namespace {

using ExpandTest = ShortcutsFixture;

TEST_F(ExpandTest, AnEmptyLibraryHasNothingToExpand)
{
    EXPECT_THROW(finish(ExpandLastUsedSnippetIntent().perform(*this)),
                 IntentError::GetSnippetError);
    EXPECT_THROW(finish(ExpandMostUsedSnippetIntent().perform(*this)),
                 IntentError::GetSnippetError);
    EXPECT_TRUE(usage.usedIds.empty());
}

TEST_F(ExpandTest, NeverUsedLibrariesExpandTheFirstByName)
{
    // b is stored first, so insertion order would give "second"; the expected text shows that name
    // order decides.
    add(QStringLiteral("b"), QStringLiteral("second"));
    add(QStringLiteral("A"), QStringLiteral("first {@clock@}"));
    EXPECT_EQ(finish(ExpandLastUsedSnippetIntent().perform(*this)), QStringLiteral("first 12:00"));
    // By now A has one recorded use from the call above, so only that first call sees a library
    // without any use.
    EXPECT_EQ(finish(ExpandMostUsedSnippetIntent().perform(*this)), QStringLiteral("first 12:00"));
}

TEST_F(ExpandTest, RankingKeepsTheFirstOfEqualSnippets)
{
    const auto when = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    add(QStringLiteral("a"), QStringLiteral("a"), [](SnippetEntity &s) { s.resolveCounter = 3; });
    // b and c tie on both count and date, which leaves only their order to separate them; a has 3
    // uses and no date.
    add(QStringLiteral("b"), QStringLiteral("b"), [when](SnippetEntity &s) {
        s.resolveCounter = 7;
        s.lastUsedAt = when;
    });
    add(QStringLiteral("c"), QStringLiteral("c"), [when](SnippetEntity &s) {
        s.resolveCounter = 7;
        s.lastUsedAt = when;
    });
    EXPECT_EQ(finish(ExpandMostUsedSnippetIntent().perform(*this)), QStringLiteral("b"));
    // The use just recorded makes b the last used one as well.
    EXPECT_EQ(finish(ExpandLastUsedSnippetIntent().perform(*this)), QStringLiteral("b"));
}

TEST_F(ExpandTest, TheRunnerPrintsTheTextAsValueAndDialog)
{
    add(QStringLiteral("only"), QStringLiteral("Hi {@clock@}"));
    const auto package = QuillaryIntents::package(*this);
    platform::IntentsCommandLine commandLine(package);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = QCoro::waitFor(commandLine.run(
        {QStringLiteral("phrase"), QStringLiteral("Expand last used snippet in Quillary")},
        &outStream, &errStream));
    ASSERT_EQ(code, 0) << err.toStdString();
    // Both sides are parsed, so key order and spacing in the printed JSON do not matter.
    EXPECT_EQ(nlohmann::json::parse(out.toStdString()),
              nlohmann::json::parse(R"({"value":"Hi 12:00","dialog":"Hi 12:00"})"));
}

} // namespace
} // namespace shortcutstest
