/*
 * Checks how the keyboard's settings are read, converted and written across two stores, the app's
 * standard one and the suite shared with the keyboard, and how the analytics bridge reports and
 * drains what the keyboard left in the suite. A read takes the suite's value if the key is there
 * at all and otherwise the standard store's; a setter writes both and sends one change. Titles in
 * the suite are converted when a repository is built, so tests fill the stores first. The bridge
 * reads the suite more leniently than the repository does, and its flush empties the queue before
 * forwarding the names. Most tests work on fresh files from KeyboardStores, while the last one
 * goes through the stores and the analytics object that are found globally.
 */
#include "tests/Quillary/Settings/KeyboardTestSupport.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Settings/KeyboardAnalyticsBridge.h"
#include "Quillary/Store/SettingsRepository.h"

#include "Platform/Notifications/NotificationCenter.h"

#include "tests/support/TempContainer.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quillary;
using quillary::testing::KeyboardStores;

namespace {

// Counts the changes sent while the action runs. The subscription begins inside this call, so
// anything sent earlier, by the repository's construction for instance, is not counted, and
// neither is a change that would arrive after the action has returned.
int changesOf(const KeyboardSettingsRepository &repository, const std::function<void()> &action)
{
    int changes = 0;
    const platform::Cancellable token = repository.settingsDidChange().sink([&] { ++changes; });
    action();
    return changes;
}

} // namespace

TEST(KeyboardSettingsRepository, EmptyStoresGiveTheDefaultOfEveryKey)
{
    KeyboardStores stores;
    const auto repository = stores.repository();
    EXPECT_FALSE(repository.autoDismiss());
    EXPECT_EQ(repository.sortOrder(), KeyboardSortOrder::name);
    EXPECT_EQ(repository.searchMode(), 0);
    EXPECT_TRUE(repository.showTags());
    EXPECT_EQ(repository.snippetListMode(), SnippetListMode::collection);
    EXPECT_FALSE(repository.autoChangeKeyboard());
    EXPECT_TRUE(repository.pinnedSnippets().isEmpty());
    EXPECT_EQ(repository.keyboardLayout(), KeyboardLayoutMode::qwerty);
    EXPECT_EQ(repository.keyboardStartScreen(), KeyboardStartScreen::default_);
    EXPECT_EQ(repository.keyboardStartCollection(), LocalizedStrings::collections::all());
    EXPECT_EQ(repository.keyboardLastCollection(), QString());
    EXPECT_FALSE(repository.keyboardHideSuggestions());
    EXPECT_FALSE(repository.keyboardAutoSwitchToTypingMode());
    EXPECT_TRUE(repository.keyboardExpandWhileTyping());
    EXPECT_FALSE(repository.keyboardExpandInsideWords());
    EXPECT_EQ(repository.keyboardKeywordPrefix(), QString());
    EXPECT_FALSE(repository.keyboardHapticFeedback());
    EXPECT_TRUE(repository.keyboardAutoCapitalization());
    EXPECT_FALSE(repository.copyRTFToClipboard());
    EXPECT_FALSE(repository.useClipboardInsteadOfSelection());
    EXPECT_FALSE(repository.dontShowFullAccessWarning());
    // Reading wrote nothing.
    EXPECT_FALSE(QFile::exists(stores.standardPath));
    EXPECT_FALSE(QFile::exists(stores.suitePath));
    // Ties the list of keys to a fixed number, so adding or removing a key fails here until the
    // tests have been looked at too.
    EXPECT_EQ(KeyboardSettingsRepository::keys().size(), 25);
}

TEST(KeyboardSettingsRepository, LegacyTitlesInTheSuiteBecomeRawValuesThere)
{
    struct Case
    {
        const char *name;
        QString key;
        QVariant suiteValue;
        // What the suite holds once a repository has been built: the raw number for a known title,
        // otherwise the value that was put in, with its type unchanged.
        QVariant afterwards;
    };
    const std::vector<Case> cases {
        {"layout title", "keyboardLayout", title(KeyboardLayoutMode::azerty), qint64(2)},
        {"start screen title", "keyboardStartScreen", title(KeyboardStartScreen::search),
         qint64(4)},
        {"title of another language", "keyboardLayout", QStringLiteral("AZERTY (français)"),
         QStringLiteral("AZERTY (français)")},
        // A number reads as its decimal text, which is no title.
        {"already an integer", "keyboardLayout", qint64(3), qint64(3)},
        {"a boolean", "keyboardStartScreen", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardStores stores;
        ASSERT_TRUE(stores.suite->setValue(c.key, c.suiteValue));
        // The standard store gets a readable number under the same key, so its file exists and a
        // conversion that touched it would change the bytes compared below.
        ASSERT_TRUE(stores.standard->setValue(c.key, qint64(1)));
        const QByteArray standardBefore = [&] {
            QFile file(stores.standardPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // Counted with an action that does nothing, so the expected 0 means that subscribing to a
        // newly built repository does not deliver a change for the conversion.
        int changes = 0;
        {
            const auto repository = stores.repository();
            changes = changesOf(repository, [] {});
        }
        EXPECT_EQ(stores.suite->value(c.key), c.afterwards);
        // QVariant compares numbers and booleans across types, so true equals the integer 1. The
        // type is therefore checked on its own; without it a boolean turned into a number would
        // pass.
        EXPECT_EQ(stores.suite->value(c.key).typeId(), c.afterwards.typeId());
        QFile file(stores.standardPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), standardBefore);
        EXPECT_EQ(changes, 0);
    }
    // Without the suite nothing is converted.
    KeyboardStores stores;
    ASSERT_TRUE(stores.suite->setValue("keyboardLayout", title(KeyboardLayoutMode::dvorak)));
    // Built only for what its construction does. The suite object is still handed over, but it is
    // reported as unavailable, and that alone must keep the title from being converted.
    const auto repository = stores.repository(false);
    EXPECT_EQ(stores.suite->value("keyboardLayout").toString(), title(KeyboardLayoutMode::dvorak));
}

TEST(KeyboardSettingsRepository, TheSuiteWinsWheneverItHoldsTheKeyWhateverItHolds)
{
    KeyboardStores stores;
    // The standard store holds readable values under every key; the suite's unreadable ones win.
    ASSERT_TRUE(stores.standard->setValue("sortOrder", qint64(4)));
    ASSERT_TRUE(stores.standard->setValue("keyboardLayout", qint64(3)));
    ASSERT_TRUE(stores.standard->setValue("showTags", false));
    ASSERT_TRUE(stores.standard->setValue("snippetListMode", QStringLiteral("tags")));
    ASSERT_TRUE(stores.standard->setValue("keyboardKeywordPrefix", QStringLiteral("#")));
    ASSERT_TRUE(stores.standard->setValue("pinnedSnippets", QStringList {"a"}));
    // Each value in the suite is wrong in its own way: a text where a number belongs, a number
    // past the known layouts, a number where a boolean belongs, an unknown mode, a number for a
    // text, and a list with an item that is no text. Each must read as the default and not as the
    // standard store's value; sortOrder, for example, gives name, not the 4 (usage) stored there.
    ASSERT_TRUE(stores.suite->setValue("sortOrder", QStringLiteral("3")));
    ASSERT_TRUE(stores.suite->setValue("keyboardLayout", qint64(7)));
    ASSERT_TRUE(stores.suite->setValue("showTags", qint64(0)));
    ASSERT_TRUE(stores.suite->setValue("snippetListMode", QStringLiteral("nonsense")));
    ASSERT_TRUE(stores.suite->setValue("keyboardKeywordPrefix", qint64(5)));
    ASSERT_TRUE(stores.suite->setValue("pinnedSnippets", QVariantList {"a", qint64(1)}));
    const auto repository = stores.repository();
    EXPECT_EQ(repository.sortOrder(), KeyboardSortOrder::name);
    EXPECT_EQ(repository.keyboardLayout(), KeyboardLayoutMode::qwerty);
    EXPECT_TRUE(repository.showTags());
    EXPECT_EQ(repository.snippetListMode(), SnippetListMode::collection);
    EXPECT_EQ(repository.keyboardKeywordPrefix(), QString());
    EXPECT_TRUE(repository.pinnedSnippets().isEmpty());

    // A key only the standard store holds is read there; so is every key without the suite.
    ASSERT_TRUE(stores.standard->setValue("keyboardHapticFeedback", true));
    // The repository was built before this key was written, so the fallback to the standard store
    // is decided at each read and not once at construction.
    EXPECT_TRUE(repository.keyboardHapticFeedback());
    const auto withoutSuite = stores.repository(false);
    EXPECT_EQ(withoutSuite.sortOrder(), KeyboardSortOrder::usage);
    EXPECT_EQ(withoutSuite.snippetListMode(), SnippetListMode::tags);
}

TEST(KeyboardSettingsRepository, NothingIsCached)
{
    KeyboardStores stores;
    const auto repository = stores.repository();
    EXPECT_EQ(repository.keyboardStartScreen(), KeyboardStartScreen::default_);
    ASSERT_TRUE(stores.suite->setValue("keyboardStartScreen", qint64(3)));
    EXPECT_EQ(repository.keyboardStartScreen(), KeyboardStartScreen::lastCollection);
    // Removing the key, unlike storing something unreadable under it, gives the standard store its
    // turn: the reading goes from 3 in the suite to 1 in the standard store.
    ASSERT_TRUE(stores.suite->remove("keyboardStartScreen"));
    ASSERT_TRUE(stores.standard->setValue("keyboardStartScreen", qint64(1)));
    EXPECT_EQ(repository.keyboardStartScreen(), KeyboardStartScreen::keywordExpander);
}

TEST(KeyboardSettingsRepository, ASetterWritesBothStoresInTheirOwnTypesAndSendsOneChange)
{
    struct Case
    {
        const char *key;
        std::function<void(KeyboardSettingsRepository &)> set;
        // The exact type counts as well as the value. The keyboard reads these files by type, so
        // enums that are numbers must be stored as qint64 and lists as lists of texts.
        QVariant stored;
    };
    const std::vector<Case> cases {
        {"autoDismiss", [](auto &r) { r.setAutoDismiss(true); }, true},
        {"sortOrder", [](auto &r) { r.setSortOrder(KeyboardSortOrder::usage); }, qint64(4)},
        {"searchMode", [](auto &r) { r.setSearchMode(2); }, qint64(2)},
        {"snippetListMode", [](auto &r) { r.setSnippetListMode(SnippetListMode::keyword); },
         QStringLiteral("keyword")},
        {"pinnedSnippets",
         [](auto &r) {
             r.setPinnedSnippets({"x", "y"});
         },
         QVariantList {"x", "y"}},
        {"keyboardLayout", [](auto &r) { r.setKeyboardLayout(KeyboardLayoutMode::dvorak); },
         qint64(3)},
        {"keyboardStartScreen",
         [](auto &r) { r.setKeyboardStartScreen(KeyboardStartScreen::collection); }, qint64(2)},
        {"keyboardStartCollection", [](auto &r) { r.setKeyboardStartCollection("Work"); },
         QStringLiteral("Work")},
        {"keyboardKeywordPrefix", [](auto &r) { r.setKeyboardKeywordPrefix("€"); },
         QStringLiteral("€")},
        {"keyboardHideSuggestions", [](auto &r) { r.setKeyboardHideSuggestions(true); }, true},
        {"keyboardRecentEmoji", [](auto &r) { r.setKeyboardRecentEmoji({"🙂"}); },
         QVariantList {"🙂"}},
        {"dontShowCloudWarning", [](auto &r) { r.setDontShowCloudWarning(true); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        KeyboardStores stores;
        auto repository = stores.repository();
        // Two stores are written but one change is sent, so a listener does not refresh twice for
        // one setting.
        EXPECT_EQ(changesOf(repository, [&] { c.set(repository); }), 1);
        for (const auto &store : {stores.standard, stores.suite}) {
            const QVariant stored = store->value(c.key);
            EXPECT_EQ(stored, c.stored);
            // Needed beside the comparison above, which would let a boolean pass for a number of
            // the same value.
            EXPECT_EQ(stored.typeId(), c.stored.typeId());
        }
    }
    // Without the suite only the standard store is written, and the change is still sent.
    KeyboardStores stores;
    auto repository = stores.repository(false);
    EXPECT_EQ(changesOf(repository, [&] { repository.setShowTags(false); }), 1);
    EXPECT_EQ(stores.standard->value("showTags"), QVariant(false));
    // The suite object exists and could be written, so this shows that the availability check is
    // asked for writes too.
    EXPECT_FALSE(stores.suite->contains("showTags"));
}

TEST(KeyboardSettingsRepository, TheRowModeIsTheAppsOwnSetting)
{
    KeyboardStores stores;
    auto repository = stores.repository();
    repository.setSnippetListMode(SnippetListMode::formatAndCollection);
    // A different repository class over the same standard store reads the mode back, so both must
    // agree on the key and on the stored name.
    const SettingsRepository appSettings(stores.standard);
    EXPECT_EQ(appSettings.snippetListMode(), SnippetListMode::formatAndCollection);
}

TEST(KeyboardSettingsRepository, ADamagedSuiteReadsEmptyAndIsKeptAside)
{
    KeyboardStores stores;
    {
        // Written straight to the file, past UserDefaults, because a store would not produce
        // broken JSON itself.
        QFile file(stores.suitePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
    }
    ASSERT_TRUE(stores.standard->setValue("autoDismiss", true));
    auto repository = stores.repository();
    // A suite that can't be parsed counts as holding no keys, so the read falls through to the
    // standard store's true.
    EXPECT_TRUE(repository.autoDismiss());
    repository.setKeyboardHapticFeedback(true);
    EXPECT_EQ(stores.suite->value("keyboardHapticFeedback"), QVariant(true));
    // By the time the setter has put a valid suite in place, the damaged bytes must be in a file
    // beside it, unchanged, so the write does not destroy what could not be read.
    QFile aside(stores.suitePath + ".broken");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{ not json"));
}

TEST(KeyboardSettingValues, TitlesMapBackAndTheSortOrderTestsItsOwnOrder)
{
    for (const KeyboardSortOrder order : allKeyboardSortOrders()) {
        EXPECT_EQ(keyboardSortOrderFromTitle(title(order)), order);
    }
    // An unknown title gives the sort order a default, while the layout below gives no value.
    // Callers of the layout and start screen lookups have to handle the empty result themselves.
    EXPECT_EQ(keyboardSortOrderFromTitle(QStringLiteral("Nope")), KeyboardSortOrder::name);
    // Titles are matched exactly: this lower-case spelling is not taken for the layout.
    EXPECT_EQ(keyboardLayoutModeFromTitle(QStringLiteral("qwertz")), std::nullopt);
    // The numbers just outside the range are refused: dvorak is 3, so 4 names no layout, and -1
    // names no start screen.
    EXPECT_EQ(keyboardLayoutModeFromRaw(4), std::nullopt);
    EXPECT_EQ(keyboardStartScreenFromRaw(-1), std::nullopt);
}

// --- the analytics bridge

namespace {

using Properties = std::vector<KeyboardAnalyticsProperty>;

// Builds the full expected list in the order the bridge reports it. The lists are compared as
// vectors, so the order matters; keyboardInstalled is fixed to YES because the other eight are
// reported only then.
Properties allNine(const QString &access, const QString &dismiss, const QString &mode,
                   const QString &change, const QString &pinned, const QString &sort,
                   const QString &layout, const QString &search)
{
    return {{"keyboardInstalled", "YES"},     {"keyboardHasFullAccess", access},
            {"keyboardAutoDismiss", dismiss}, {"keyboardSnippetListMode", mode},
            {"keyboardAutoChange", change},   {"keyboardPinnedSnippets", pinned},
            {"keyboardSortOrder", sort},      {"keyboardLayout", layout},
            {"keyboardSearchMode", search}};
}

} // namespace

TEST(KeyboardAnalyticsBridge, PropertiesAreCutShortUntilTheKeyboardIsInstalledAndStarted)
{
    KeyboardStores stores;
    // Each call clears one more condition: not installed gives a lone NO; installed gives a lone
    // YES while there is no suite, or while the suite has no didStart. Once didStart is true all
    // nine follow, with defaults for the keys that are absent.
    EXPECT_EQ(keyboardAnalyticsProperties(false, stores.suite.get()),
              (Properties {{"keyboardInstalled", "NO"}}));
    EXPECT_EQ(keyboardAnalyticsProperties(true, nullptr),
              (Properties {{"keyboardInstalled", "YES"}}));
    EXPECT_EQ(keyboardAnalyticsProperties(true, stores.suite.get()),
              (Properties {{"keyboardInstalled", "YES"}}));
    ASSERT_TRUE(stores.suite->setValue("didStart", true));
    EXPECT_EQ(keyboardAnalyticsProperties(true, stores.suite.get()),
              allNine("NO", "NO", "collection", "NO", "0", "0", "0", "0"));
}

TEST(KeyboardAnalyticsBridge, PropertiesUseTheConvertingReads)
{
    KeyboardStores stores;
    platform::UserDefaults &suite = *stores.suite;
    // The bridge converts where the repository insists on the type: the text "YES" and the integer
    // 1 count as true, the text "4" becomes 4, 1.9 is cut to 1, and the list mode stored as the
    // number 7 is reported as "7".
    ASSERT_TRUE(suite.setValue("didStart", QStringLiteral("YES")));
    ASSERT_TRUE(suite.setValue("hasFullAccess", true));
    ASSERT_TRUE(suite.setValue("autoDismiss", qint64(1)));
    ASSERT_TRUE(suite.setValue("snippetListMode", qint64(7)));
    ASSERT_TRUE(suite.setValue("autoChangeKeyboard", false));
    ASSERT_TRUE(suite.setValue("pinnedSnippets", QStringList {"a", "b", "c"}));
    ASSERT_TRUE(suite.setValue("sortOrder", QStringLiteral("4")));
    ASSERT_TRUE(suite.setValue("keyboardLayout", qint64(2)));
    ASSERT_TRUE(suite.setValue("searchMode", 1.9));
    EXPECT_EQ(keyboardAnalyticsProperties(true, &suite),
              allNine("YES", "YES", "7", "NO", "3", "4", "2", "1"));
    // A list with an item that is not a text counts as none; a title is no number.
    ASSERT_TRUE(suite.setValue("pinnedSnippets", QVariantList {"a", qint64(1)}));
    ASSERT_TRUE(suite.setValue("keyboardLayout", QStringLiteral("AZERTY")));
    EXPECT_EQ(keyboardAnalyticsProperties(true, &suite),
              allNine("YES", "YES", "7", "NO", "0", "4", "0", "1"));
}

TEST(KeyboardAnalyticsBridge, TheFlushLogsEachQueuedNameOnceInOrderAsItIs)
{
    KeyboardStores stores;
    platform::RecordingAnalytics analytics;
    ASSERT_TRUE(stores.suite->setValue("keyboard-events",
                                       QStringList {"keyboardOpened", "snippet inserted"}));
    flushKeyboardAnalyticsEvents(stores.suite.get(), &analytics);
    using Event = platform::RecordingAnalytics::Event;
    EXPECT_EQ(analytics.events(),
              (std::vector<Event> {{"keyboardOpened", std::nullopt},
                                   {"snippet inserted", std::nullopt}}));
    EXPECT_FALSE(stores.suite->contains("keyboard-events"));
    flushKeyboardAnalyticsEvents(stores.suite.get(), &analytics);
    // The second flush found no queue, so the total stays at the two names from the first.
    EXPECT_EQ(analytics.events().size(), 2u);
}

TEST(KeyboardAnalyticsBridge, QueuesThatAreNotListsOfTextsAreLeftAlone)
{
    struct Case
    {
        const char *name;
        // An invalid QVariant stands for a key that is not there, both as input and as the
        // expected reading afterwards.
        QVariant queue;
        QVariant afterwards;
    };
    const std::vector<Case> cases {
        {"absent", QVariant(), QVariant()},
        {"empty list: removed", QVariantList {}, QVariant()},
        {"a text", QStringLiteral("keyboardOpened"), QStringLiteral("keyboardOpened")},
        {"a mixed list", QVariantList {"a", qint64(1)}, QVariantList {"a", qint64(1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardStores stores;
        // Gives the suite other content, so the case without a queue still runs against a store
        // that has been written.
        ASSERT_TRUE(stores.suite->setValue("other", true));
        if (c.queue.isValid()) {
            ASSERT_TRUE(stores.suite->setValue("keyboard-events", c.queue));
        }
        platform::RecordingAnalytics analytics;
        flushKeyboardAnalyticsEvents(stores.suite.get(), &analytics);
        EXPECT_TRUE(analytics.events().empty());
        EXPECT_EQ(stores.suite->value("keyboard-events"), c.afterwards);
    }
    platform::RecordingAnalytics analytics;
    // Without a suite the flush must return without logging, not reach through the null pointer.
    flushKeyboardAnalyticsEvents(nullptr, &analytics);
    EXPECT_TRUE(analytics.events().empty());
}

namespace {

// The keyboard queues another name while the app is forwarding the first ones.
class AppendingAnalytics : public platform::RecordingAnalytics
{
public:
    // Keeps a reference, so the suite must outlive this object.
    explicit AppendingAnalytics(platform::UserDefaults &suite)
        : m_suite(suite)
    { }
    void logEvent(const QString &name, const std::optional<QVariantMap> &parameters) override
    {
        RecordingAnalytics::logEvent(name, parameters);
        // Runs inside the flush, between one name and the next. If the queue has already been
        // removed, the stored value is invalid and toList() gives an empty list, so the append
        // starts a new queue.
        m_suite.update("keyboard-events", [name](const QVariant &stored) {
            QVariantList list = stored.toList();
            list.append(name + "-later");
            return std::optional<QVariant>(list);
        });
    }

private:
    platform::UserDefaults &m_suite;
};

} // namespace

TEST(KeyboardAnalyticsBridge, NamesQueuedDuringTheFlushStayForTheNextOne)
{
    KeyboardStores stores;
    ASSERT_TRUE(stores.suite->setValue("keyboard-events", QStringList {"a", "b"}));
    AppendingAnalytics analytics(*stores.suite);
    flushKeyboardAnalyticsEvents(stores.suite.get(), &analytics);
    // Only the later names are left, so the flush took "a" and "b" out before it logged them. Had
    // it removed the key after logging, "a-later" and "b-later" would have been lost with it.
    EXPECT_EQ(stores.suite->value("keyboard-events"),
              QVariant(QVariantList {"a-later", "b-later"}));
    // A plain recorder, because the appending one would queue further names during this flush too.
    platform::RecordingAnalytics next;
    flushKeyboardAnalyticsEvents(stores.suite.get(), &next);
    ASSERT_EQ(next.events().size(), 2u);
    EXPECT_EQ(next.events()[0].name, "a-later");
    EXPECT_EQ(next.events()[1].name, "b-later");
    EXPECT_FALSE(stores.suite->contains("keyboard-events"));
}

// --- the activation duties (the scene delegate runs them in this order)

TEST(KeyboardActivationDuties, TheBridgeReportsAndFlushesTheAppGroupsQueue)
{
    // Set up first, because the two stores below are opened by name and not by a path the test
    // chooses.
    testsupport::TempContainer container;
    const auto standard = platform::UserDefaults::standard("quillary");
    const auto suite = platform::UserDefaults::suite("group.renvaldor.Quillary");
    ASSERT_TRUE(standard && suite);
    ASSERT_TRUE(
        standard->setValue("AppleKeyboards", QStringList {"renvaldor.Quillary.Quillary-Keyboard"}));
    ASSERT_TRUE(suite->setValue("didStart", true));
    ASSERT_TRUE(suite->setValue("keyboardLayout", qint64(3)));
    ASSERT_TRUE(suite->setValue("keyboard-events", QStringList {"opened"}));
    const auto analytics = std::make_shared<platform::RecordingAnalytics>();
    platform::Analytics::setShared(analytics);
    updateKeyboardAnalyticsProperties();
    flushKeyboardAnalyticsEvents();
    // The shared analytics object is global, so it is taken back before the assertions: a failing
    // assert leaves the test at once and would otherwise leave this recorder in place for later
    // tests. The local pointer keeps it readable.
    platform::Analytics::setShared(nullptr);
    const auto properties = analytics->userProperties();
    // All nine are reported only because the keyboard is in the list and didStart is set above.
    // Index 7 is the layout's place in the order allNine spells out.
    ASSERT_EQ(properties.size(), 9u);
    EXPECT_EQ(properties.front().name, "keyboardInstalled");
    EXPECT_EQ(properties.front().value, "YES");
    EXPECT_EQ(properties[7].name, "keyboardLayout");
    EXPECT_EQ(properties[7].value, "3");
    ASSERT_EQ(analytics->events().size(), 1u);
    EXPECT_EQ(analytics->events().front().name, "opened");
    EXPECT_FALSE(suite->contains("keyboard-events"));
}
