/*
 * Runs the collection and tag intents against the fixture's store and checks what they leave in
 * it. A test adds snippets, fills in an intent's fields, passes the fixture itself to `perform`
 * and lets `finish` deliver the result or throw the failure. Ids put in `readOnly` stand for
 * snippets that may not be changed. Matching without regard to case, cleaning of tag names and the
 * handling of partial failures are the rules checked throughout.
 */
#include "ShortcutsFixture.h"

#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Shortcuts/AddTagsToIntent.h"
#include "Quillary/Shortcuts/CreateTagIntent.h"
#include "Quillary/Shortcuts/DeleteCollectionIntent.h"
#include "Quillary/Shortcuts/DeleteTagIntent.h"
#include "Quillary/Shortcuts/ListCollectionsIntent.h"
#include "Quillary/Shortcuts/ListTagsIntent.h"
#include "Quillary/Shortcuts/RemoveTagsFromIntent.h"
#include "Quillary/Shortcuts/RenameTagIntent.h"
#include "Quillary/Shortcuts/ShortcutSnippet.h"
#include "Quillary/Shortcuts/TagOperationError.h"
#include "Quillary/Shortcuts/TagsOptionsProvider.h"

#include <QFile>

#include <sqlite3.h>

using namespace quillary;

namespace shortcutstest {
namespace {

class CollectionIntentsTest : public ShortcutsFixture
{
protected:
    // The callback sets the collection on the entity before it is stored. It holds `collection` by
    // reference, so it may only run while this call lasts.
    void inCollection(const QString &name, const QString &collection)
    {
        add(name, QStringLiteral("x"),
            [&collection](SnippetEntity &s) { s.collection = collection; });
    }
};

// The entry for all is there even with an empty library and stays in front of the sorted names.
// `work` and `Work` count as one collection, listed here in the spelling that was added first.
TEST_F(CollectionIntentsTest, ListGivesTheAllEntryThenOneSpellingPerCollection)
{
    EXPECT_EQ(finish(ListCollectionsIntent().perform(*this)),
              QStringList {LocalizedStrings::collections::all()});
    inCollection(QStringLiteral("a"), QStringLiteral("work"));
    inCollection(QStringLiteral("b"), QStringLiteral("Work"));
    inCollection(QStringLiteral("c"), QStringLiteral("Home"));
    EXPECT_EQ(finish(ListCollectionsIntent().perform(*this)),
              QStringList({LocalizedStrings::collections::all(), QStringLiteral("Home"),
                           QStringLiteral("work")}));
}

TEST_F(CollectionIntentsTest, DeleteRemovesEverySpellingButNeverTheWholeLibrary)
{
    inCollection(QStringLiteral("a"), QStringLiteral("work"));
    inCollection(QStringLiteral("b"), QStringLiteral("Work"));
    inCollection(QStringLiteral("c"), QStringLiteral("Home"));
    add(QStringLiteral("d"));
    // Both strings mean the whole library rather than a collection of that name, so deleting
    // either must leave all four snippets.
    for (const auto &all :
         {LocalizedStrings::collections::all(), LocalizedStrings::snippets::collections::all()}) {
        DeleteCollectionIntent intent;
        intent.collection = all;
        finish(intent.perform(*this));
        EXPECT_EQ(names().size(), 4);
    }
    DeleteCollectionIntent intent;
    // Neither stored spelling is `WORK`, yet `a` and `b` both go. `d` has no collection and stays.
    intent.collection = QStringLiteral("WORK");
    finish(intent.perform(*this));
    EXPECT_EQ(names(), QStringList({QStringLiteral("c"), QStringLiteral("d")}));
    // A collection that does not exist is no error: nothing is thrown and the two remaining
    // snippets stay.
    intent.collection = QStringLiteral("Nothing here");
    finish(intent.perform(*this));
    EXPECT_EQ(names().size(), 2);
}

class TagIntentsTest : public ShortcutsFixture
{
protected:
    // Intents take snippets as platform entities, so stored records are converted through
    // `ShortcutSnippet` first.
    std::vector<platform::Entity> entities(const std::vector<SnippetEntity> &list)
    {
        std::vector<platform::Entity> made;
        for (const auto &snippet : list) {
            made.push_back(ShortcutSnippet(snippet).toEntity());
        }
        return made;
    }
};

TEST_F(TagIntentsTest, AddRegistersCleanedTagsAndSkipsWhatCannotBeChanged)
{
    // With `work` already registered, the ` Work,` given below is trimmed, loses its comma and
    // takes the registered spelling, so no second `Work` appears.
    tags->addTag(QStringLiteral("work"));
    const auto one = add(QStringLiteral("one"));
    const auto two = add(QStringLiteral("two"));
    const auto shared = add(QStringLiteral("shared"));
    readOnly.insert(shared.id);
    auto gone = ShortcutSnippet(one).toEntity();
    gone = ShortcutSnippet::fromEntity(gone).toEntity();
    AddTagsToIntent intent;
    // The third entry is empty once cleaned and is dropped, which leaves `home` and `work`.
    intent.selectedTags = {QStringLiteral(" Work,"), QStringLiteral("home"), QStringLiteral(" , ")};
    intent.snippets = entities({one, two, shared});
    // An id without a record. Like the read-only snippet it is passed over, and the intent still
    // ends without an error.
    intent.snippets.push_back(
        platform::Entity(ShortcutSnippet::typeName(), QStringLiteral("gone"), {}));
    finish(intent.perform(*this));
    EXPECT_EQ(stored(one.id)->tags, QStringList({QStringLiteral("home"), QStringLiteral("work")}));
    EXPECT_EQ(stored(two.id)->tags, QStringList({QStringLiteral("home"), QStringLiteral("work")}));
    EXPECT_EQ(stored(shared.id)->tags, std::nullopt);
    EXPECT_EQ(TagsOptionsProvider::sortedTags(tags->allTags()),
              QStringList({QStringLiteral("home"), QStringLiteral("work")}));
}

TEST_F(TagIntentsTest, AddReportsARecordTheStoreRefusedAndStillTagsTheOthers)
{
    const auto refused = add(QStringLiteral("refused"));
    const auto fine = add(QStringLiteral("fine"));
    // The store itself refuses to change one record, as a full disk or a damaged file would.
    sqlite3 *raw = nullptr;
    // A second connection to the same database file. The trigger becomes part of the file's
    // schema, so it also applies to updates made through the repository and outlives this
    // connection.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database->cloudStore()->filePath()).constData(), &raw),
              SQLITE_OK);
    // `RAISE(ABORT)` cancels the update of the one matching id; updates of other rows pass.
    const QByteArray trigger = "CREATE TRIGGER refuse BEFORE UPDATE ON DbSnippet WHEN OLD.id = '"
        + refused.id.toUtf8() + "' BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
    ASSERT_EQ(sqlite3_exec(raw, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    AddTagsToIntent intent;
    intent.selectedTags = {QStringLiteral("work")};
    // The refused record is listed first, so a loop that gave up at the first failure would leave
    // `fine` without its tag. The error has to come out as well, not be swallowed.
    intent.snippets = entities({refused, fine});
    EXPECT_ANY_THROW(finish(intent.perform(*this)));
    EXPECT_EQ(stored(fine.id)->tags, QStringList {QStringLiteral("work")});
}

TEST_F(TagIntentsTest, RemoveIgnoresCaseAndClearsTheLastTag)
{
    const auto both = add(QStringLiteral("both"), QStringLiteral("x"), [](SnippetEntity &s) {
        s.tags = QStringList {QStringLiteral("home"), QStringLiteral("work")};
    });
    const auto single = add(QStringLiteral("single"), QStringLiteral("x"), [](SnippetEntity &s) {
        s.tags = QStringList {QStringLiteral("Work")};
    });
    RemoveTagsFromIntent intent;
    // Matches `work` in one snippet and `Work` in the other.
    intent.selectedTags = {QStringLiteral("WORK")};
    intent.snippets = entities({both, single});
    finish(intent.perform(*this));
    EXPECT_EQ(stored(both.id)->tags, QStringList {QStringLiteral("home")});
    // Once the last tag is gone the field is unset, not an empty list.
    EXPECT_EQ(stored(single.id)->tags, std::nullopt);
}

TEST_F(TagIntentsTest, ListSortsCapitalsFirst)
{
    EXPECT_TRUE(finish(ListTagsIntent().perform(*this)).isEmpty());
    add(QStringLiteral("s"), QStringLiteral("x"), [](SnippetEntity &s) {
        s.tags = QStringList {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c")};
    });
    // This tag is registered but on no snippet, while the other three are set only on a snippet.
    // The list has to bring both sources together.
    tags->addTag(QStringLiteral("a2"));
    EXPECT_EQ(finish(ListTagsIntent().perform(*this)),
              QStringList({QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("b"),
                           QStringLiteral("c")}));
}

TEST_F(TagIntentsTest, CreateDeleteAndRenamePassFailuresOn)
{
    CreateTagIntent create;
    // Only blanks and commas, so cleaning leaves no name to create.
    create.name = QStringLiteral(" ,, ");
    EXPECT_THROW(finish(create.perform(*this)), GenericError);
    create.name = QStringLiteral("fresh");
    finish(create.perform(*this));
    EXPECT_TRUE(tags->allTags().contains(QStringLiteral("fresh")));

    RenameTagIntent rename;
    rename.selectedTag = QStringLiteral("fresh");
    rename.newName = QStringLiteral("  ");
    EXPECT_THROW(finish(rename.perform(*this)), IntentError::TagOperationError);
    rename.newName = QStringLiteral("renamed");
    // The result of a rename is the new name.
    EXPECT_EQ(finish(rename.perform(*this)), QStringLiteral("renamed"));

    const auto shared = add(QStringLiteral("shared"), QStringLiteral("x"), [](SnippetEntity &s) {
        s.tags = QStringList {QStringLiteral("renamed")};
    });
    // One read-only snippet carrying the tag is enough to make the deletion fail, and that snippet
    // keeps its tag.
    readOnly.insert(shared.id);
    DeleteTagIntent remove;
    remove.selectedTag = QStringLiteral("renamed");
    try {
        finish(remove.perform(*this));
        // Reached only if nothing was thrown; without it the test would pass silently when the
        // error is missing.
        ADD_FAILURE() << "no error";
    } catch (const IntentError::TagOperationError &error) {
        EXPECT_EQ(error.error(), TagsRepositoryError::noCloudKitPermission);
    }
    EXPECT_EQ(stored(shared.id)->tags, QStringList {QStringLiteral("renamed")});
    readOnly.clear();
    // The same intent succeeds once the snippet may be changed, so the failed attempt has not
    // blocked a retry.
    finish(remove.perform(*this));
    EXPECT_FALSE(tags->allTags().contains(QStringLiteral("renamed")));
}

} // namespace
} // namespace shortcutstest
