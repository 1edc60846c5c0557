/*
 * Tests how tags are added, renamed, removed and set through TagsRepository, and how DbSnippetTags
 * edits one record's comma-separated tag string. Tags live in two places, the snippet records and
 * a list in the shared settings, and most tests check both along with the merged set and the
 * publications. A test seeds snippets and, where needed, settings, calls openTags, runs an
 * operation and then reads the records back. Several tests pin partial success: an operation can
 * report an error and still have changed the snippets that allowed it.
 */
#include "RepositoryFixture.h"

#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Store/DbSnippetTags.h"
#include "Quillary/Store/SharePermissionsProtocol.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SnippetsRepositoryError.h"
#include "Quillary/Store/TagsRepository.h"
#include "Quillary/Store/TagsRepositoryFailure.h"

#include <QFile>
#include <QFileInfo>

#include <tuple>

using namespace quillary;
using storetest::RepositoryFixture;

namespace {

// The sharing service's answer: the listed snippets may not be edited.
class RefusingSharePermissions : public SharePermissionsProtocol
{
public:
    // Looked up on each call, so a test can refuse a snippet after the repository has been built.
    bool canUpdate(const SnippetEntity &snippet) override { return !refused.contains(snippet.id); }
    QSet<QString> refused;
};

// `tags` stays null until openTags runs, which lets a test prepare or replace the settings before
// the repository reads them.
class TagsRepositoryTest : public RepositoryFixture
{
protected:
    void openTags(const std::vector<SnippetEntity> &seed = {})
    {
        openRepository(seed);
        tags = std::make_unique<TagsRepository>(sharedSettings, *repository, permissions, &center);
        // The first load comes before the sink is attached, so `published` holds only what the
        // test itself causes afterwards.
        tags->reloadTags(false);
        tags->subscribeToChanges();
        published.clear();
        tagsSubscription = tags->tagsPublisher().sink(
            [this](const QSet<QString> &set) { published.push_back(set); });
    }

    // Reads the settings afresh instead of asking the repository, so it shows what was really
    // written. A missing list counts as empty. The sort is case-sensitive and puts capitals first:
    // "Shared" comes before "mine".
    QStringList storedTags() const
    {
        QStringList stored
            = sharedSettings->decodedJSON<QStringList>(SharedSettingsKeys::snippetTags())
                  .value_or(QStringList());
        stored.sort();
        return stored;
    }

    // Shared with the repository, so ids added to `refused` later take effect there.
    std::shared_ptr<RefusingSharePermissions> permissions
        = std::make_shared<RefusingSharePermissions>();
    std::unique_ptr<TagsRepository> tags;
    std::vector<QSet<QString>> published;
    // Declared last and therefore destroyed first, while the vector that its callback fills still
    // exists.
    platform::Cancellable tagsSubscription;
};

// Commas are dropped, outer spaces trimmed and the name cut to 30 characters. Trimming must also
// follow the cut: 29 letters plus " and more" are cut to 29 letters and a space, and that space
// has to go. The flags show that the limit counts visible characters, since 30 of them take 120
// UTF-16 units.
TEST_F(TagsRepositoryTest, AddCleansTheName)
{
    openTags();
    const std::vector<std::pair<QString, TagsRepository::AddResult>> cases {
        {QStringLiteral("  work, "), QStringLiteral("work")},
        {QStringLiteral("a,b"), QStringLiteral("ab")},
        {QStringLiteral(",,, "), TagsRepositoryError::emptyTagName},
        {QString(35, u'x'), QString(30, u'x')},
        {QString(29, u'y') + QStringLiteral(" and more"), QString(29, u'y')},
        // Thirty-one flags: each is one character of two code points.
        {QString::fromUtf8("\U0001F1EB\U0001F1F7").repeated(31),
         QString::fromUtf8("\U0001F1EB\U0001F1F7").repeated(30)},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name.toStdString());
        // AddResult holds either the stored name or an error, so one comparison covers both
        // outcomes.
        EXPECT_EQ(tags->addTag(name), expected);
    }
    // Six names go in and the one made only of commas is rejected, which leaves five publications
    // and five stored names.
    EXPECT_EQ(published.size(), 5u);
    EXPECT_TRUE(storedTags().contains(QStringLiteral("work")));
    EXPECT_EQ(storedTags().size(), 5);
}

TEST_F(TagsRepositoryTest, AddOfAKnownSpellingReturnsTheStoredOne)
{
    openTags({snippet("s", "S", std::nullopt, QStringList {"work"})});
    EXPECT_EQ(tags->addTag(QStringLiteral("Work")),
              TagsRepository::AddResult(QStringLiteral("work")));
    // The set did not change, so there is nothing to announce.
    EXPECT_TRUE(published.empty());
}

TEST_F(TagsRepositoryTest, ReloadMergesSnippetAndStoredTagsFirstSpellingWins)
{
    // Must be stored before openTags, whose reload merges this list with the snippets' tags.
    sharedSettings->setJSON(QStringList {"HOME", "solo"}, SharedSettingsKeys::snippetTags());
    openTags({snippet("1", "a", std::nullopt, QStringList {"Home", "x"}),
              snippet("2", "b", std::nullopt, QStringList {"home"})});
    // "Home" from the first snippet beats both "home" from the second and "HOME" from the
    // settings, so snippets are taken before stored tags.
    EXPECT_EQ(tags->allTags(), (QSet<QString> {"Home", "x", "solo"}));

    // A batch that changes no tag publishes nothing.
    repository->handleDatabaseChanges({});
    EXPECT_TRUE(published.empty());
    // A direct reload publishes even though the set is the same, unlike the empty batch above.
    tags->reloadTags(false);
    EXPECT_EQ(published.size(), 1u);
}

// A rename that changes only the case must not treat the old spelling as an existing tag to merge
// into, or "work" could never become "Work".
TEST_F(TagsRepositoryTest, RenameReplacesEveryCaseAndMovesTheName)
{
    openTags({snippet("1", "a", std::nullopt, QStringList {"work", "b"}),
              snippet("2", "b", std::nullopt, QStringList {"WORK"}), snippet("3", "c")});
    const auto result = tags->renameTag(QStringLiteral("work"), QStringLiteral("Work"));
    EXPECT_EQ(std::get<QString>(result), QStringLiteral("Work"));
    // The record's tags are sorted ignoring case; a case-sensitive sort would give "Work,b".
    EXPECT_EQ(record("1")->tags(), QStringLiteral("b,Work"));
    EXPECT_EQ(record("2")->tags(), QStringLiteral("Work"));
    // A snippet without tags keeps a missing value and does not get an empty string.
    EXPECT_FALSE(record("3")->tags().has_value());
    EXPECT_TRUE(tags->allTags().contains(QStringLiteral("Work")));
    EXPECT_FALSE(tags->allTags().contains(QStringLiteral("work")));
    EXPECT_TRUE(storedTags().contains(QStringLiteral("Work")));
    EXPECT_FALSE(published.empty());
}

TEST_F(TagsRepositoryTest, RenameEdgeCases)
{
    openTags({snippet("1", "a", std::nullopt, QStringList {"a", "b"})});
    // Renaming a tag to itself succeeds without publishing.
    EXPECT_EQ(std::get<QString>(tags->renameTag(QStringLiteral("a"), QStringLiteral("a"))),
              QStringLiteral("a"));
    EXPECT_TRUE(published.empty());
    // The new name is empty once cleaned, and a rename reports that as its own failure, not as
    // emptyTagName.
    EXPECT_EQ(
        std::get<TagsRepositoryError>(tags->renameTag(QStringLiteral("a"), QStringLiteral(" , "))),
        TagsRepositoryError::failedToRenameTag);

    // Onto a tag the snippet has already: it keeps one.
    EXPECT_EQ(std::get<QString>(tags->renameTag(QStringLiteral("a"), QStringLiteral("b"))),
              QStringLiteral("b"));
    EXPECT_EQ(record("1")->tags(), QStringLiteral("b"));
}

TEST_F(TagsRepositoryTest, RenameOntoAnExistingTagMergesIntoItsSpelling)
{
    sharedSettings->setJSON(QStringList {"Beta", "solo"}, SharedSettingsKeys::snippetTags());
    openTags({snippet("1", "a", std::nullopt, QStringList {"Alpha", "Beta"}),
              snippet("2", "b", std::nullopt, QStringList {"alpha", "z"}),
              snippet("3", "c", std::nullopt, QStringList {"Beta"})});
    // The new name is matched ignoring case too: the existing "Beta" takes the snippets in.
    EXPECT_EQ(std::get<QString>(tags->renameTag(QStringLiteral("Alpha"), QStringLiteral("BETA"))),
              QStringLiteral("Beta"));
    // "Alpha,Beta" would become "Beta,Beta"; the duplicate collapses into one.
    EXPECT_EQ(record("1")->tags(), QStringLiteral("Beta"));
    EXPECT_EQ(record("2")->tags(), QStringLiteral("Beta,z"));
    EXPECT_EQ(record("3")->tags(), QStringLiteral("Beta"));
    EXPECT_EQ(tags->allTags(), (QSet<QString> {"Beta", "z", "solo"}));
    // The stored list had "Beta" already, so the merge adds no second entry.
    EXPECT_EQ(storedTags(), (QStringList {"Beta", "solo"}));

    // The tag as the user typed it finds the stored entry the way it finds the snippets.
    EXPECT_EQ(std::get<QString>(tags->renameTag(QStringLiteral("beta"), QStringLiteral("Zed"))),
              QStringLiteral("Zed"));
    EXPECT_EQ(record("1")->tags(), QStringLiteral("Zed"));
    EXPECT_EQ(tags->allTags(), (QSet<QString> {"Zed", "z", "solo"}));
    EXPECT_EQ(storedTags(), (QStringList {"Zed", "solo"}));
    // No snippet carries this tag. The removal has only the stored entry to delete, and finds
    // "solo" ignoring case.
    EXPECT_FALSE(tags->removeTag(QStringLiteral("SOLO")).has_value());
    EXPECT_EQ(storedTags(), QStringList {"Zed"});
    EXPECT_FALSE(tags->allTags().contains(QStringLiteral("solo")));
}

// Each change has to start from the list as it is in the settings now. Writing back the list read
// at opening would erase "theirs" and "Shared".
TEST_F(TagsRepositoryTest, ChangesKeepWhatAnotherWriterStoredMeanwhile)
{
    openTags();
    ASSERT_TRUE(std::holds_alternative<QString>(tags->addTag(QStringLiteral("mine"))));
    // Another process's tags, stored after this repository read the list.
    sharedSettings->setJSON(QStringList {"mine", "theirs", "Shared"},
                            SharedSettingsKeys::snippetTags());
    EXPECT_EQ(tags->addTag(QStringLiteral("second")),
              TagsRepository::AddResult(QStringLiteral("second")));
    // A name another process stored meanwhile keeps its spelling.
    EXPECT_EQ(tags->addTag(QStringLiteral("shared")),
              TagsRepository::AddResult(QStringLiteral("Shared")));
    EXPECT_EQ(storedTags(), (QStringList {"Shared", "mine", "second", "theirs"}));
    EXPECT_FALSE(tags->removeTag(QStringLiteral("mine")).has_value());
    // std::get throws if the rename returned an error, so this line also checks that it succeeded.
    std::get<QString>(tags->renameTag(QStringLiteral("second"), QStringLiteral("third")));
    EXPECT_EQ(storedTags(), (QStringList {"Shared", "theirs", "third"}));
}

TEST_F(TagsRepositoryTest, SettingsThatDoNotTakeTheListFailTheOperation)
{
    const QString file = container.groupDir() + QStringLiteral("/tags-suite.json");
    const QString target = container.root() + QStringLiteral("/target.json");
    // A link where the settings should be: nothing may be written through it.
    QFile planted(target);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();
    ASSERT_TRUE(QFile::link(target, file));
    // Both objects are replaced before openTags, because the tags repository is built on
    // `sharedSettings`.
    suite = platform::UserDefaults::atPath(file);
    sharedSettings = std::make_shared<SharedSettingsRepository>(suite);
    openTags({snippet("1", "a", std::nullopt, QStringList {"kept"})});

    EXPECT_EQ(tags->addTag(QStringLiteral("new")),
              TagsRepository::AddResult(TagsRepositoryError::failedToStoreTag));
    EXPECT_TRUE(tags->settingsError().contains(QStringLiteral("symbolic link")))
        << tags->settingsError().toStdString();
    // A failed write leaves the set in memory as it was, so the repository never shows a tag that
    // was not stored.
    EXPECT_FALSE(tags->allTags().contains(QStringLiteral("new")));
    EXPECT_TRUE(published.empty());
    // The snippet is changed although the settings refuse the write: the add below already finds
    // "k2" as a known spelling.
    EXPECT_EQ(std::get<TagsRepositoryError>(
                  tags->renameTag(QStringLiteral("kept"), QStringLiteral("k2"))),
              TagsRepositoryError::failedToRenameTag);
    EXPECT_FALSE(tags->settingsError().isEmpty());
    // A known spelling needs no write and still succeeds.
    EXPECT_EQ(tags->addTag(QStringLiteral("K2")), TagsRepository::AddResult(QStringLiteral("k2")));
    // The successful add clears the message that the failed rename left behind.
    EXPECT_TRUE(tags->settingsError().isEmpty());
    EXPECT_EQ(tags->removeTag(QStringLiteral("k2")), TagsRepositoryError::failedToRemoveTag);
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

// Losing the last tag turns the field back into a missing value. The second snippet loses "solo"
// ignoring case, and its remaining "z" and "m" come out sorted.
TEST_F(TagsRepositoryTest, RemoveOfTheOnlyTagLeavesNoTags)
{
    openTags({snippet("1", "a", std::nullopt, QStringList {"Solo"}),
              snippet("2", "b", std::nullopt, QStringList {"solo", "z", "m"})});
    EXPECT_FALSE(tags->removeTag(QStringLiteral("solo")).has_value());
    EXPECT_FALSE(record("1")->tags().has_value());
    EXPECT_EQ(record("2")->tags(), QStringLiteral("m,z"));
    EXPECT_FALSE(tags->allTags().contains(QStringLiteral("solo")));
}

TEST_F(TagsRepositoryTest, RefusedSnippetsKeepTheirTagsAndAreNotTouched)
{
    openTags({snippet("mine", "a", std::nullopt, QStringList {"team"}),
              snippet("theirs", "b", std::nullopt, QStringList {"team"})});
    permissions->refused.insert(QStringLiteral("theirs"));
    // Taken before the rename, to show that a refused record is not even rewritten with the same
    // tags.
    const qint64 theirVersion = record("theirs")->version();

    // The error tells of the refused snippet only; the permitted one is renamed all the same, so
    // both names exist afterwards.
    EXPECT_EQ(std::get<TagsRepositoryError>(
                  tags->renameTag(QStringLiteral("team"), QStringLiteral("crew"))),
              TagsRepositoryError::noCloudKitPermission);
    EXPECT_EQ(record("mine")->tags(), QStringLiteral("crew"));
    EXPECT_EQ(record("theirs")->tags(), QStringLiteral("team"));
    EXPECT_EQ(record("theirs")->version(), theirVersion);
    EXPECT_TRUE(tags->allTags().contains(QStringLiteral("team")));
    EXPECT_TRUE(tags->allTags().contains(QStringLiteral("crew")));
    EXPECT_EQ(ids(changesets.back().updates), QStringList {"mine"});

    // Drops the sets published by the rename, so that the loop below sees only those from the
    // removal.
    published.clear();
    EXPECT_EQ(tags->removeTag(QStringLiteral("team")), TagsRepositoryError::noCloudKitPermission);
    EXPECT_EQ(record("theirs")->tags(), QStringLiteral("team"));
    EXPECT_TRUE(tags->allTags().contains(QStringLiteral("team")));
    // Only the subscription's reload after the batch may publish; the removal itself does not.
    for (const QSet<QString> &set : published) {
        EXPECT_TRUE(set.contains(QStringLiteral("team")));
    }
}

TEST_F(TagsRepositoryTest, NewerRecordsMakeTheOperationsFail)
{
    openTags({snippet("new", "a", std::nullopt, QStringList {"t"}),
              snippet("old", "b", std::nullopt, QStringList {"t"})});
    // A record with a higher model version than this code writes is refused by the store.
    record("new")->setModelVersion(2);
    database->viewContext().save();
    EXPECT_EQ(
        std::get<TagsRepositoryError>(tags->renameTag(QStringLiteral("t"), QStringLiteral("u"))),
        TagsRepositoryError::failedToRenameTag);
    // The refusal of one record neither stops nor undoes the change to the other.
    EXPECT_EQ(record("old")->tags(), QStringLiteral("u"));
    EXPECT_EQ(record("new")->tags(), QStringLiteral("t"));
    EXPECT_EQ(tags->removeTag(QStringLiteral("t")), TagsRepositoryError::failedToRemoveTag);
}

TEST_F(TagsRepositoryTest, ImportNotificationReloadsEvenUnchanged)
{
    openTags({snippet("1", "a", std::nullopt, QStringList {"x"})});
    center.post(NotificationNames::databaseImported());
    EXPECT_EQ(published.size(), 1u);
    // After its destruction the repository must no longer be called by the notification center;
    // the second post would otherwise reach a dead object.
    tags.reset();
    center.post(NotificationNames::databaseImported());
}

TEST_F(TagsRepositoryTest, SnippetsWithTagComeFromTheWholeLibrary)
{
    openTags({snippet("1", "b", std::nullopt, QStringList {"X"}),
              snippet("2", "a", std::nullopt, QStringList {"x"}),
              snippet("3", "c", std::nullopt, QStringList {"y"})});
    // Narrows the repository's own selection to "y", which must not affect the lookup of "x".
    repository->setSelectedTags({"y"});
    // "X" matches too, and the order follows the names: snippet 2 is "a" and snippet 1 is "b".
    EXPECT_EQ(ids(tags->snippets(QStringLiteral("x"))), (QStringList {"2", "1"}));
}

TEST_F(TagsRepositoryTest, SetTagAddsAndRemovesPerSnippetAndRefusesOnlyTheSharedOne)
{
    openTags({snippet("untagged", "a"),
              snippet("work", "b", std::nullopt, QStringList {"Work", "z"}),
              snippet("theirs", "c", std::nullopt, QStringList {"x"}),
              snippet("left", "d", std::nullopt, QStringList {"work"})});
    permissions->refused.insert(QStringLiteral("theirs"));
    // Maps a snippet id to whether it should carry the tag. "left" is absent from the map and so
    // must keep its tag.
    const QHash<QString, bool> changes {{"untagged", true}, {"work", false}, {"theirs", true}};
    try {
        tags->setTag(QStringLiteral("work"), changes);
        FAIL() << "a refused snippet fails the call";
    } catch (const TagsRepositoryFailure &failure) {
        // The exception arrives after the permitted snippets were saved, as the checks below show.
        EXPECT_EQ(failure.error(), TagsRepositoryError::noCloudKitPermission);
    }
    EXPECT_EQ(record("untagged")->tags(), QStringLiteral("work"));
    // Every spelling goes; the rest stays sorted.
    EXPECT_EQ(record("work")->tags(), QStringLiteral("z"));
    EXPECT_EQ(record("theirs")->tags(), QStringLiteral("x"));
    EXPECT_EQ(record("left")->tags(), QStringLiteral("work"));
    EXPECT_EQ(ids(changesets.back().updates), (QStringList {"untagged", "work"}));

    // Nothing to change still publishes the batch, without ids.
    const size_t before = changesets.size();
    EXPECT_NO_THROW(tags->setTag(QStringLiteral("work"), {}));
    ASSERT_EQ(changesets.size(), before + 1);
    EXPECT_TRUE(changesets.back().updates.isEmpty());
}

// setTag lets the store's own exception type through, whereas renameTag and removeTag turn such a
// refusal into a TagsRepositoryError. The other snippet is still tagged.
TEST_F(TagsRepositoryTest, SetTagPassesTheStoresRefusalOn)
{
    openTags({snippet("new", "a"), snippet("old", "b")});
    record("new")->setModelVersion(2);
    database->viewContext().save();
    EXPECT_THROW(tags->setTag(QStringLiteral("t"), {{"new", true}, {"old", true}}),
                 SnippetsRepositoryError);
    EXPECT_EQ(record("old")->tags(), QStringLiteral("t"));
    EXPECT_FALSE(record("new")->tags().has_value());
}

// Works on a bare record without a database. Each case lists the tags before, the old name, the
// new name and the tags expected.
TEST(DbSnippetTagsTest, RenameMergesWithTheNewNameAndLeavesOthersAlone)
{
    const platform::EntityDescription entity = DbSnippet::entityDescription();
    DbSnippet record(std::make_shared<platform::ManagedObject>(entity, platform::ObjectId()));
    const std::vector<std::tuple<const char *, const char *, const char *, const char *>> cases {
        {"Alpha,Beta", "alpha", "Beta", "Beta"},
        {"alpha,ALPHA,x", "Alpha", "Alpha", "Alpha,x"},
        {"a,BETA,c", "A", "beta", "beta,c"},
        {"x,y", "z", "y", "x,y"},
    };
    for (const auto &[tags, from, to, expected] : cases) {
        SCOPED_TRACE(tags);
        record.setTags(QString::fromUtf8(tags));
        // A tag that is not there, such as "z" in "x,y", leaves the record alone and does not add
        // the new name.
        DbSnippetTags::renameTag(record, QString::fromUtf8(from), QString::fromUtf8(to));
        EXPECT_EQ(record.tags(), QString::fromUtf8(expected));
    }
}

// At this level duplicates are compared exactly, so "a" is not added twice but "A" joins it.
// Sorting still ignores case.
TEST(DbSnippetTagsTest, AddKeepsOneOfEachSpellingSorted)
{
    const platform::EntityDescription entity = DbSnippet::entityDescription();
    DbSnippet record(std::make_shared<platform::ManagedObject>(entity, platform::ObjectId()));
    DbSnippetTags::addTag(record, QStringLiteral("b"));
    EXPECT_EQ(record.tags(), QStringLiteral("b"));
    // The empty entry between the two commas is dropped at the next add.
    record.setTags(QStringLiteral("c,,B,a"));
    DbSnippetTags::addTag(record, QStringLiteral("a"));
    DbSnippetTags::addTag(record, QStringLiteral("A"));
    EXPECT_EQ(record.tags(), QStringLiteral("a,A,B,c"));
    // The comma separates tags in the record, so it is removed from the name and one tag "de" is
    // added instead of two.
    DbSnippetTags::addTag(record, QStringLiteral("d,e"));
    EXPECT_EQ(record.tags(), QStringLiteral("a,A,B,c,de"));
}

} // namespace
