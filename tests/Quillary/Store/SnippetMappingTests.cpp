/*
 * Checks how a SnippetEntity is read from a DbSnippet record and written back with apply().
 * Records are made in the view context of a database that each test opens anew, either bare, with
 * few attributes set, or from a whole entity by insert(). Reading fills in what the record lacks,
 * while writing replaces attributes and sets fresh cloud marks. The round trip is checked from a
 * second context after a save.
 */
#include "StoreFixture.h"

#include "Quillary/Store/SnippetEntity.h"

#include <QThread>

using quillary::DbSnippet;
using quillary::HighlighterSyntax;
using quillary::SnippetEntity;

namespace {

class SnippetMappingTest : public storetest::StoreFixture
{
protected:
    void SetUp() override
    {
        // StoreFixture provides open(), so its own set-up runs first.
        StoreFixture::SetUp();
        database = open();
    }

    // A record saved with nothing but the given attributes set.
    DbSnippet bareRecord(const std::function<void(DbSnippet &)> &fill = {})
    {
        platform::ManagedObjectContext &context = database->viewContext();
        DbSnippet record = DbSnippet::insert(context);
        if (fill) {
            fill(record);
        }
        context.save();
        return record;
    }

    std::unique_ptr<quillary::CoreDatabase> database;
};

} // namespace

TEST_F(SnippetMappingTest, EmptyRecordReadsWithDefaults)
{
    const DbSnippet record = bareRecord();
    const SnippetEntity first = SnippetEntity::fromDbSnippet(record);
    const SnippetEntity second = SnippetEntity::fromDbSnippet(record);
    EXPECT_FALSE(QUuid::fromString(first.id).isNull());
    EXPECT_NE(first.id, second.id); // a new id at each read until the store gives it one
    EXPECT_EQ(first.name, "");
    EXPECT_EQ(first.storedTemplate, "");
    EXPECT_EQ(first.storedTemplatePlainText, "");
    EXPECT_EQ(first.syntax, HighlighterSyntax::plaintext);
    EXPECT_EQ(first.tags, std::nullopt);
    EXPECT_EQ(first.keyword, std::nullopt);
    EXPECT_EQ(first.lastUsedAt, std::nullopt);
    // A missing creation date is read as the present moment; the five seconds leave room for a
    // slow run.
    EXPECT_LE(qAbs(first.createdAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_FALSE(first.quickAccessMenu);
    EXPECT_EQ(first.resolveCounter, 0);
}

TEST_F(SnippetMappingTest, StoredTagsSplitAtEveryComma)
{
    // Nothing is trimmed or dropped: an empty text is one empty tag, while a record without the
    // attribute reads as nullopt in the test above.
    const std::pair<QString, QStringList> cases[] = {
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"", {""}},
        {" a , b", {" a ", " b"}},
    };
    for (const auto &[stored, expected] : cases) {
        const DbSnippet record = bareRecord([&](DbSnippet &r) { r.setTags(stored); });
        EXPECT_EQ(SnippetEntity::fromDbSnippet(record).tags, expected) << stored.toStdString();
    }
}

TEST_F(SnippetMappingTest, ReadRecomputesTheLowercasedNameAndFallsBackToPlainText)
{
    const DbSnippet record = bareRecord([](DbSnippet &r) {
        r.setId(QStringLiteral("id-1"));
        r.setName(QStringLiteral("ÄBC Straße"));
        r.setLowercasedName(QStringLiteral("ignored"));
        // An unknown name in the store is read as plaintext, whereas fromJson() throws for it.
        r.setSyntaxRaw(QStringLiteral("cobol"));
        r.setTemplateText(QStringLiteral("body"));
        r.setKeyword(QStringLiteral(""));
    });
    const SnippetEntity entity = SnippetEntity::fromDbSnippet(record);
    EXPECT_EQ(entity.id, "id-1");
    EXPECT_EQ(entity.lowercasedName, "äbc straße");
    EXPECT_EQ(entity.syntax, HighlighterSyntax::plaintext);
    EXPECT_EQ(entity.storedTemplatePlainText, "body");
    EXPECT_EQ(entity.keyword, "");

    DbSnippet written = record;
    // Writing stores the replacement, so the unknown name "cobol" is gone from the record after
    // this.
    entity.apply(written);
    EXPECT_EQ(written.syntaxRaw(), "plaintext");
    EXPECT_EQ(written.syntaxDisplayName(), "Plain Text");
}

TEST_F(SnippetMappingTest, ApplyWritesEveryFieldAndStamps)
{
    SnippetEntity entity = storetest::makeSnippet("S1", "Name");
    entity.lowercasedName = "as held";
    entity.tags = QStringList {};
    entity.version = 9;
    entity.syntax = HighlighterSyntax::csharp;
    platform::ManagedObjectContext &context = database->viewContext();
    DbSnippet record = insert(context, *database, entity);
    context.save();

    EXPECT_EQ(record.id(), "S1");
    EXPECT_EQ(record.lowercasedName(), "as held");
    EXPECT_EQ(record.tags(), ""); // an empty list writes the empty text
    EXPECT_EQ(record.version(), 9);
    // The entity's own version is 9; the model version is a separate number and does not follow
    // it.
    EXPECT_EQ(record.modelVersion(), 1);
    EXPECT_EQ(record.syntaxDisplayName(), "C#");
    EXPECT_EQ(record.keyword(), std::nullopt);
    const std::optional<QUuid> firstHash = record.cloudHash();
    const std::optional<QDateTime> firstStamp = record.cloudTimestamp();
    ASSERT_TRUE(firstHash && firstStamp);

    // QDateTime counts in milliseconds: without the pause both stamps could fall on the same one
    // and the strict comparison below would fail.
    QThread::msleep(5);
    entity.apply(record); // no field changed
    EXPECT_NE(record.cloudHash(), firstHash);
    EXPECT_GT(*record.cloudTimestamp(), *firstStamp);

    // No list clears the attribute, unlike the empty list above, which left an empty text.
    entity.tags.reset();
    entity.apply(record);
    EXPECT_EQ(record.tags(), std::nullopt);
}

TEST_F(SnippetMappingTest, RoundTripThroughTheStore)
{
    SnippetEntity entity = storetest::makeSnippet("T", "Round Trip");
    entity.keyword = "rt";
    entity.snippetDescription = "desc";
    entity.collection = "Work";
    entity.tags = QStringList {"one", "two"};
    entity.lastUsedAt = QDateTime::fromMSecsSinceEpoch(1700000300456, Qt::UTC);
    entity.quickAccessMenu = true;
    entity.resolveCounter = 12;
    entity.version = 4;
    platform::ManagedObjectContext &context = database->viewContext();
    insert(context, *database, entity);
    context.save();

    // A new context holds none of the objects made above, so the values come from the saved store
    // and not from the record just written.
    const auto other = database->persistentContainer().newBackgroundContext();
    const std::vector<platform::ManagedObjectPtr> fetched = other->fetch(DbSnippet::fetchRequest());
    ASSERT_EQ(fetched.size(), 1u);
    const SnippetEntity back = SnippetEntity::fromDbSnippet(DbSnippet(fetched.front()));
    EXPECT_EQ(back.toJson(), entity.toJson());
}
