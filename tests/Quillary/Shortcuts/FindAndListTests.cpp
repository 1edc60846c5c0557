/*
 * Checks how a single snippet is looked up by id, name, deeplink or earlier selection, how its
 * placeholders are expanded, and how a list is filtered. Tests store snippets through add, run an
 * intent through finish, and compare the result with the store and with usage.usedIds, which shows
 * whether a use was counted. With resolve off a lookup leaves the usage record untouched; with it
 * on, each returned snippet is expanded and counted. Lookup failures arrive as exceptions, which a
 * helper turns into values so that success and failure fit in one table.
 */
#include "ShortcutsFixture.h"

#include "Quillary/Shortcuts/FindSnippetIntent.h"
#include "Quillary/Shortcuts/GetSnippetError.h"
#include "Quillary/Shortcuts/ListSnippetsIntent.h"
#include "Quillary/Shortcuts/ShortcutExpansion.h"

using namespace quillary;
using IntentError::GetSnippetError;

namespace shortcutstest {
namespace {

class FindSnippetTest : public ShortcutsFixture
{
protected:
    // Gives the kind of a thrown GetSnippetError, or nullopt when perform succeeds. Other
    // exceptions are not caught here and fail the test, so they cannot pass for an expected kind.
    std::optional<GetSnippetError::Kind> failure(const FindSnippetIntent &intent)
    {
        try {
            finish(intent.perform(*this));
        } catch (const GetSnippetError &error) {
            return error.kind();
        }
        return std::nullopt;
    }
};

TEST_F(FindSnippetTest, ByNameFindsTheFirstInNameOrderAndExpandsIt)
{
    // Both names contain the searched word and Zulu is stored first, so finding Alpha proves name
    // order rather than insertion order.
    add(QStringLiteral("Zulu report"), QStringLiteral("z"));
    const auto first
        = add(QStringLiteral("Alpha report"), QStringLiteral("At {@clock@} {@text|Name@}"),
              [](SnippetEntity &s) { s.resolveCounter = 2; });
    FindSnippetIntent intent;
    // The padding is trimmed and case is ignored, so this matches "report" inside a longer name.
    // Mode and resolve keep their defaults, which the checks below show to be lookup by name with
    // expansion.
    intent.snippetName = QStringLiteral("  REPORT ");
    const auto found = finish(intent.perform(*this));
    EXPECT_EQ(found.id, first.id);
    EXPECT_EQ(found.expandedTemplate, QStringLiteral("At 12:00 {@text|Name@}"));
    // The returned entity carries the count from before this use and the store the count after it:
    // 2 here, 3 there.
    EXPECT_EQ(found.expandCounter, 2);
    EXPECT_EQ(stored(first.id)->resolveCounter, 3);
    EXPECT_EQ(usage.usedIds, std::vector<QString> {first.id});
}

TEST_F(FindSnippetTest, FailuresByMode)
{
    const auto snippet = add(QStringLiteral("Greeting"));
    const auto link = ShortcutSnippet::deeplinkFor(snippet.id);
    struct Case
    {
        ShortcutGetSnippetMode mode;
        std::optional<QString> value;
        std::optional<GetSnippetError::Kind> failure;
    };
    // Ids match by exact case: stored ids are upper case, so the lowered one is not found. A blank
    // name finds nothing instead of matching every snippet. In a deeplink the first id wins over a
    // repeated one. A capitalised host, a foreign scheme or a missing id makes the link invalid,
    // whereas a well-formed link to an unknown id is reported as snippetNotFound.
    const std::vector<Case> cases = {
        {ShortcutGetSnippetMode::id, snippet.id, std::nullopt},
        {ShortcutGetSnippetMode::id, snippet.id.toLower(), GetSnippetError::Kind::snippetNotFound},
        {ShortcutGetSnippetMode::id, std::nullopt, GetSnippetError::Kind::snippetNotFound},
        {ShortcutGetSnippetMode::name, QStringLiteral("   "),
         GetSnippetError::Kind::snippetNotFound},
        {ShortcutGetSnippetMode::name, std::nullopt, GetSnippetError::Kind::snippetNotFound},
        {ShortcutGetSnippetMode::deeplink, link + QStringLiteral("&id=other"), std::nullopt},
        {ShortcutGetSnippetMode::deeplink, QStringLiteral("quillary://Snippet?id=") + snippet.id,
         GetSnippetError::Kind::invalidDeeplink},
        {ShortcutGetSnippetMode::deeplink, QStringLiteral("other://snippet?id=") + snippet.id,
         GetSnippetError::Kind::invalidDeeplink},
        {ShortcutGetSnippetMode::deeplink, QStringLiteral("quillary://snippet?name=x"),
         GetSnippetError::Kind::invalidDeeplink},
        {ShortcutGetSnippetMode::deeplink, QStringLiteral("quillary://snippet?id=unknown"),
         GetSnippetError::Kind::snippetNotFound},
        {ShortcutGetSnippetMode::selected, std::nullopt, GetSnippetError::Kind::snippetNotFound},
    };
    for (const auto &testCase : cases) {
        FindSnippetIntent intent;
        intent.mode = testCase.mode;
        // Expansion stays off so that only the lookup is tested, which is also why no use may have
        // been recorded after the loop.
        intent.resolve = false;
        // All three inputs get the same value, so the mode alone decides which one is read and a
        // mix-up between them would change the result.
        intent.snippetId = intent.snippetName = intent.snippetDeeplink = testCase.value;
        EXPECT_EQ(failure(intent), testCase.failure)
            << testCase.value.value_or(QStringLiteral("-")).toStdString();
    }
    EXPECT_TRUE(usage.usedIds.empty());
}

TEST_F(FindSnippetTest, DeeplinkIdsAreDecoded)
{
    // The id holds an ampersand and a space, so the link carries R%26D%201. Decoding before the
    // query is split would cut the id off at "R".
    EXPECT_EQ(
        FindSnippetIntent::deeplinkSnippetId(ShortcutSnippet::deeplinkFor(QStringLiteral("R&D 1"))),
        QStringLiteral("R&D 1"));
    // An id that is present but empty counts as no id.
    EXPECT_EQ(FindSnippetIntent::deeplinkSnippetId(QStringLiteral("quillary://snippet?id=")),
              std::nullopt);
    EXPECT_EQ(FindSnippetIntent::deeplinkSnippetId(QStringLiteral("not a link")), std::nullopt);
}

TEST_F(FindSnippetTest, SelectedSnippetIsReturnedAsGivenOrExpandedFromTheStore)
{
    const auto snippet = add(QStringLiteral("Clock"), QStringLiteral("Now {@clock@}"));
    auto picked = ShortcutSnippet(snippet);
    // The copy gets a name that the store does not have, which tells a result taken from the input
    // apart from one read back.
    picked.name = QStringLiteral("Stale name");
    FindSnippetIntent intent;
    intent.mode = ShortcutGetSnippetMode::selected;
    intent.selectedSnippet = picked;
    intent.resolve = false;
    auto found = finish(intent.perform(*this));
    EXPECT_EQ(found.name, QStringLiteral("Stale name"));
    EXPECT_EQ(found.expandedTemplate, std::nullopt);

    intent.resolve = true;
    found = finish(intent.perform(*this));
    EXPECT_EQ(found.expandedTemplate, QStringLiteral("Now 12:00"));
    EXPECT_EQ(stored(snippet.id)->resolveCounter, 1);

    // Expanding needs the stored snippet, so the copy held by the intent is no longer enough. The
    // deletion has to come last because the steps above rely on the stored row.
    snippets->deleteSnippet(snippet.id);
    EXPECT_EQ(failure(intent), GetSnippetError::Kind::snippetNotFound);
}

TEST_F(FindSnippetTest, ExpansionWaitsForTheResolverAndKeepsInputTokens)
{
    const auto other = add(QStringLiteral("Part"), QStringLiteral("[{@clock@}]"));
    // The fake completes either on a later event loop turn or inside the call itself. The awaiting
    // code must handle both, including a completion that arrives before it has begun to wait.
    for (const bool atOnce : {false, true}) {
        expansion.answerAtOnce = atOnce;
        // References have to be inserted before the clock is resolved: the text first becomes
        // "[{@clock@}] {@text|Who@}" and then "[12:00] {@text|Who@}". In the opposite order the
        // clock inside the referenced template would stay raw.
        EXPECT_EQ(finish(resolvePlaceholders(
                      *this, QStringLiteral("{@snippet|%1@} {@text|Who@}").arg(other.id))),
                  QStringLiteral("[12:00] {@text|Who@}"));
    }
    // When automatic placeholders cannot be resolved, the text comes back as it was and the task
    // still finishes.
    expansion.patternAvailable = false;
    EXPECT_EQ(finish(resolvePlaceholders(*this, QStringLiteral("{@clock@}"))),
              QStringLiteral("{@clock@}"));
    EXPECT_EQ(finish(resolvePlaceholders(*this, QString())), QString());
}

class ListSnippetsTest : public ShortcutsFixture
{
protected:
    // The base SetUp must run first because add needs the repository it creates. The third snippet
    // has neither collection nor tags, so a filter on either one must drop it. The mixed case of
    // the values lets the tests check that filters ignore case.
    void SetUp() override
    {
        ShortcutsFixture::SetUp();
        add(QStringLiteral("a work note"), QStringLiteral("1"), [](SnippetEntity &s) {
            s.collection = QStringLiteral("WORK");
            s.tags = QStringList {QStringLiteral("A")};
        });
        add(QStringLiteral("b home note"), QStringLiteral("2"), [](SnippetEntity &s) {
            s.collection = QStringLiteral("Home");
            s.tags = QStringList {QStringLiteral("b"), QStringLiteral("c")};
        });
        add(QStringLiteral("c loose"), QStringLiteral("{@clock@}"));
    }

    // Keeps the names in the order returned, so the expected lists check the order as well as the
    // selection.
    QStringList listed(const ListSnippetsIntent &intent)
    {
        QStringList names;
        for (const auto &snippet : finish(intent.perform(*this))) {
            names.append(snippet.name);
        }
        return names;
    }
};

TEST_F(ListSnippetsTest, CriteriaCombineWithAnd)
{
    struct Case
    {
        std::optional<QStringList> collections;
        std::optional<QStringList> tags;
        std::optional<QString> name;
        QStringList expected;
    };
    // A missing value, an empty list and a null name all mean no filter, but a name of two spaces
    // matches nothing. Within the tags one match is enough: "a" and "B" select two snippets.
    // Across criteria all must hold: "Home" with tag "a" gives nothing, as that tag belongs to the
    // snippet in "WORK".
    const std::vector<Case> cases = {
        {std::nullopt,
         std::nullopt,
         std::nullopt,
         {QStringLiteral("a work note"), QStringLiteral("b home note"), QStringLiteral("c loose")}},
        {QStringList {QStringLiteral("work")},
         std::nullopt,
         std::nullopt,
         {QStringLiteral("a work note")}},
        {QStringList {},
         QStringList {},
         QString(),
         {QStringLiteral("a work note"), QStringLiteral("b home note"), QStringLiteral("c loose")}},
        {std::nullopt,
         QStringList {QStringLiteral("a"), QStringLiteral("B")},
         std::nullopt,
         {QStringLiteral("a work note"), QStringLiteral("b home note")}},
        {QStringList {QStringLiteral("Home")}, QStringList {QStringLiteral("a")}, std::nullopt, {}},
        {std::nullopt,
         std::nullopt,
         QStringLiteral("NOTE"),
         {QStringLiteral("a work note"), QStringLiteral("b home note")}},
        {std::nullopt, std::nullopt, QStringLiteral("  "), {}},
    };
    for (const auto &testCase : cases) {
        ListSnippetsIntent intent;
        intent.collections = testCase.collections;
        intent.tags = testCase.tags;
        intent.name = testCase.name;
        EXPECT_EQ(listed(intent), testCase.expected);
    }
    EXPECT_TRUE(usage.usedIds.empty());
}

TEST_F(ListSnippetsTest, ResolveExpandsEachListedSnippetAndRecordsItsUse)
{
    ListSnippetsIntent intent;
    intent.resolve = true;
    const auto listed = finish(intent.perform(*this));
    // An assertion that stops the test, because the lines below index the third element.
    ASSERT_EQ(listed.size(), 3u);
    // In name order the third entry is "c loose", the one whose template has a token to replace.
    EXPECT_EQ(listed[2].expandedTemplate, QStringLiteral("12:00"));
    // As with a single lookup, the result shows the count before the use, 0, while the store
    // already holds 1.
    EXPECT_EQ(listed[2].expandCounter, 0);
    EXPECT_EQ(usage.usedIds.size(), 3u);
    for (const auto &snippet : snippets->allSnippets()) {
        EXPECT_EQ(snippet.resolveCounter, 1);
    }
}

} // namespace
} // namespace shortcutstest
