/*
 * Pins how typed settings are stored under their keys, what is read when a key is absent or holds
 * something unusable, and which writes send the change signal. The fixture's tests write through
 * the repository and check both its getters and the raw values in the in-memory defaults that it
 * shares with them, while a subscription counts signals. Two more tests go without the fixture:
 * one passes no defaults at all, the other uses a file whose lock cannot be taken.
 */
#include "Quillary/Store/SettingsRepository.h"

#include "Platform/Defaults/UserDefaults.h"

#include "tests/support/TempContainer.h"

#include "UnencodableValue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

#include <functional>

#include <sys/stat.h>

using namespace quillary;

namespace {

using Unencodable = storetest::UnencodableValue;

class SettingsRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        signalCount = 0;
        subscription = repository.settingsDidChangePublisher().sink([this] { ++signalCount; });
    }

    // Declared before the repository, which receives it in its initializer. Holding it here lets
    // tests see stored values as they are and plant bad ones.
    std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::inMemory();
    SettingsRepository repository {defaults};
    int signalCount = 0;
    // Declared last, so it is destroyed before the counter and the repository it is tied to.
    platform::Cancellable subscription;
};

TEST_F(SettingsRepositoryTest, FreshInstallReadsTheDefaults)
{
    EXPECT_FALSE(repository.onboardingFinished());
    EXPECT_EQ(repository.lastReviewMilestone(), 0);
    EXPECT_EQ(repository.lastOnboardingStep(), 0);
    EXPECT_TRUE(repository.sharedSnippets().empty());
    EXPECT_TRUE(repository.createdCloudKitShares().empty());
    EXPECT_FALSE(repository.lastReviewRequest().has_value());
    // These three flags are on when nothing is stored, so an absent key must not be read as false.
    EXPECT_TRUE(repository.isMarkdownPreviewEnabled());
    EXPECT_TRUE(repository.isHTMLPreviewEnabled());
    EXPECT_TRUE(repository.previewWordWrap());
    EXPECT_EQ(repository.previewFontSize(), 13);
    EXPECT_EQ(repository.snippetListMode(), SnippetListMode::collection);
    EXPECT_FALSE(repository.skipInitialDatabase());
    EXPECT_FALSE(repository.didShowSharedSnippetInfo());
    EXPECT_FALSE(repository.whatsNewDisplayed());
}

// A stored false or 0 is a choice of its own and not an absent value. If the getter took 0 as
// unset, the font size would come back as 13.
TEST_F(SettingsRepositoryTest, StoredValuesWinOverDefaultsEvenWhenFalseOrZero)
{
    repository.setMarkdownPreviewEnabled(false);
    repository.setHTMLPreviewEnabled(false);
    repository.setPreviewWordWrap(false);
    repository.setPreviewFontSize(0);
    EXPECT_FALSE(repository.isMarkdownPreviewEnabled());
    EXPECT_FALSE(repository.isHTMLPreviewEnabled());
    EXPECT_FALSE(repository.previewWordWrap());
    EXPECT_EQ(repository.previewFontSize(), 0);
    EXPECT_EQ(defaults->value(QStringLiteral("isMarkdownPreviewEnabled")), QVariant(false));
}

// One setter call with its expected effects: the raw key, the exact value stored there and whether
// the change signal is sent.
struct WriteCase
{
    const char *name;
    std::function<void(SettingsRepository &)> write;
    const char *key;
    QVariant stored;
    bool sendsSignal;
};

TEST_F(SettingsRepositoryTest, EachWriteStoresUnderItsKeyAndSignalsOnlyWhereItShould)
{
    // The first three settings signal and the other six are stored silently. The key is spelled
    // out apart from the name because the two can differ, as for whatsNewDisplayed; another key
    // would lose sight of values already stored.
    const std::vector<WriteCase> cases {
        {"onboardingFinished", [](auto &r) { r.setOnboardingFinished(true); }, "onboardingFinished",
         true, true},
        {"lastReviewMilestone", [](auto &r) { r.setLastReviewMilestone(7); }, "lastReviewMilestone",
         qint64(7), true},
        {"lastOnboardingStep", [](auto &r) { r.setLastOnboardingStep(3); }, "lastOnboardingStep",
         qint64(3), true},
        {"previewFontSize", [](auto &r) { r.setPreviewFontSize(21); }, "previewFontSize",
         qint64(21), false},
        {"snippetListMode",
         [](auto &r) { r.setSnippetListMode(SnippetListMode::keywordOrExcerpt); },
         "snippetListMode", QStringLiteral("keywordOrExcerpt"), false},
        {"skipInitialDatabase", [](auto &r) { r.setSkipInitialDatabase(true); },
         "skipInitialDatabase", true, false},
        {"didShowSharedSnippetInfo", [](auto &r) { r.setDidShowSharedSnippetInfo(true); },
         "didShowSharedSnippetInfo", true, false},
        {"whatsNewDisplayed", [](auto &r) { r.setWhatsNewDisplayed(true); },
         "whatsNewDisplayed12068", true, false},
        {"isHTMLPreviewEnabled", [](auto &r) { r.setHTMLPreviewEnabled(false); },
         "isHTMLPreviewEnabled", false, false},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the check means exactly one signal per write and not just some
        // signal so far.
        signalCount = 0;
        c.write(repository);
        EXPECT_EQ(defaults->value(QString::fromUtf8(c.key)), c.stored);
        EXPECT_EQ(signalCount, c.sendsSignal ? 1 : 0);
    }
    // Read back after all the writes, which also shows that later ones did not disturb earlier
    // keys.
    EXPECT_TRUE(repository.onboardingFinished());
    EXPECT_EQ(repository.lastReviewMilestone(), 7);
    EXPECT_EQ(repository.snippetListMode(), SnippetListMode::keywordOrExcerpt);
    EXPECT_TRUE(repository.whatsNewDisplayed());
}

TEST_F(SettingsRepositoryTest, UnknownListModeReadsAsCollection)
{
    // A stored text that matches no mode falls back to the same value as an absent key instead of
    // failing.
    defaults->setValue(QStringLiteral("snippetListMode"), QStringLiteral("Keyword"));
    EXPECT_EQ(repository.snippetListMode(), SnippetListMode::collection);
}

TEST_F(SettingsRepositoryTest, LastReviewRequestIsSecondsSince1970AndNothingRemovesTheKey)
{
    // The 250 ms are there to show that fractions survive: this moment is stored as 1714979289.25
    // seconds.
    const QDateTime when = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 250), Qt::UTC);
    repository.setLastReviewRequest(when);
    EXPECT_EQ(signalCount, 1);
    EXPECT_DOUBLE_EQ(defaults->doubleValue(QStringLiteral("lastReviewRequest")),
                     static_cast<double>(when.toMSecsSinceEpoch()) / 1000.0);
    EXPECT_EQ(repository.lastReviewRequest(), when);

    // Passing no date removes the key instead of storing an empty value. The count stays at 1 from
    // the write above, so a removal does not signal.
    repository.setLastReviewRequest(std::nullopt);
    EXPECT_EQ(signalCount, 1);
    EXPECT_FALSE(defaults->contains(QStringLiteral("lastReviewRequest")));
    EXPECT_FALSE(repository.lastReviewRequest().has_value());
}

TEST_F(SettingsRepositoryTest, SharedSnippetsTravelAsPrettyJSONAndSignal)
{
    const std::map<QString, SharedSnippet> links {
        {QStringLiteral("s1"),
         {QStringLiteral("abcdefghijklmn"), QStringLiteral("s1"),
          QStringLiteral("https://example.org/s/abc")}},
    };
    repository.setSharedSnippets(links);
    EXPECT_EQ(signalCount, 1);
    EXPECT_EQ(repository.sharedSnippets(), links);
    const QString stored = defaults->string(QStringLiteral("sharedSnippets")).value_or(QString());
    // The stored text is pinned down to its two-space indentation and the order of its members, so
    // a change of the writer's format shows up here.
    EXPECT_EQ(stored,
              QStringLiteral("{\n  \"s1\": {\n    \"shareId\": \"abcdefghijklmn\",\n    "
                             "\"snippetId\": \"s1\",\n    \"url\": "
                             "\"https://example.org/s/abc\"\n  }\n}"));
}

TEST_F(SettingsRepositoryTest, UndecodableDictionariesReadAsEmpty)
{
    // Each text is unusable for both settings. The third, for one, lacks the snippetId and url
    // that a shared snippet needs, and has an object where a created share needs a string. Both
    // getters then give an empty map and do not throw.
    for (const char *text : {"not json", "[]", "{\"s1\": {\"shareId\": \"x\"}}", "{\"a\": 1}"}) {
        SCOPED_TRACE(text);
        defaults->setValue(QStringLiteral("sharedSnippets"), QString::fromUtf8(text));
        defaults->setValue(QStringLiteral("createdCloudKitShares"), QString::fromUtf8(text));
        EXPECT_TRUE(repository.sharedSnippets().empty());
        EXPECT_TRUE(repository.createdCloudKitShares().empty());
    }
}

TEST_F(SettingsRepositoryTest, CreatedSharesAreStoredWithoutSignal)
{
    repository.setCreatedCloudKitShares({{QStringLiteral("zone-1"), QStringLiteral("Team")}});
    // Unlike setSharedSnippets(), this setter changes its value without telling subscribers.
    EXPECT_EQ(signalCount, 0);
    EXPECT_EQ(repository.createdCloudKitShares().at(QStringLiteral("zone-1")),
              QStringLiteral("Team"));
}

TEST_F(SettingsRepositoryTest, FailedEncodingKeepsTheOldValueAndReportsTheFailure)
{
    repository.setCreatedCloudKitShares({{QStringLiteral("zone-1"), QStringLiteral("Team")}});
    // Writes to the same key through the generic setter with a value that cannot be encoded. The
    // exception must come before anything is stored, so the "Team" entry is still there.
    EXPECT_THROW(repository.setJSON(Unencodable {}, QStringLiteral("createdCloudKitShares")),
                 JSONCodingError);
    EXPECT_EQ(repository.createdCloudKitShares().size(), 1u);
    EXPECT_EQ(signalCount, 0);
}

TEST(SettingsRepositoryWithoutFile, KeepsSettingsInMemory)
{
    // A null store is replaced by one in memory, so reads and writes still work.
    // SharedSettingsRepository, given null, refuses its writes instead.
    SettingsRepository repository(nullptr);
    ASSERT_TRUE(repository.userDefaults());
    repository.setPreviewFontSize(17);
    EXPECT_EQ(repository.previewFontSize(), 17);
}

} // namespace

TEST(SettingsRepositoryOnDisk, EveryWriteTheFileDoesNotTakeFailsWithoutSignal)
{
    testsupport::TempContainer container;
    // Something that is not a lock file of ours where the lock should be.
    const QString path = container.configDir() + QStringLiteral("/held.json");
    SettingsRepository repository(platform::UserDefaults::atPath(path));
    // Must succeed while the lock can still be taken: 14 is the value that the refused writes
    // below have to leave in place.
    ASSERT_TRUE(repository.setPreviewFontSize(14));
    QFile::remove(path + QStringLiteral(".lock"));
    // A pipe now stands where the lock file belongs, so every later write is refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path + QStringLiteral(".lock")).constData(), 0600), 0);
    int signalled = 0;
    const platform::Cancellable subscription
        = repository.settingsDidChangePublisher().sink([&signalled] { ++signalled; });
    // Setters that signal on success are mixed with silent ones. Only the former make the signal
    // count at the end meaningful.
    const std::vector<std::pair<const char *, std::function<bool()>>> writes {
        {"onboardingFinished", [&] { return repository.setOnboardingFinished(true); }},
        {"lastReviewMilestone", [&] { return repository.setLastReviewMilestone(3); }},
        {"sharedSnippets", [&] { return repository.setSharedSnippets({}); }},
        {"createdCloudKitShares", [&] { return repository.setCreatedCloudKitShares({}); }},
        {"lastReviewRequest",
         [&] { return repository.setLastReviewRequest(QDateTime::currentDateTimeUtc()); }},
        {"previewFontSize", [&] { return repository.setPreviewFontSize(20); }},
        {"snippetListMode",
         [&] { return repository.setSnippetListMode(SnippetListMode::collection); }},
    };
    for (const auto &[name, write] : writes) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(write());
        EXPECT_TRUE(repository.lastError().contains(QStringLiteral("not a regular file")))
            << repository.lastError().toStdString();
    }
    EXPECT_EQ(signalled, 0);
    // The refused 20 must not linger in memory either; the getter still gives the last value that
    // was saved.
    EXPECT_EQ(repository.previewFontSize(), 14);
}
