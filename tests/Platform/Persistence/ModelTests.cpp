/*
 * Covers the rules around the model: which names and values it accepts, how object ids turn into
 * text and back, and what happens when a store file and the program have different model versions.
 * Expected failures run through one helper that turns the thrown error into its code, so tests
 * compare codes and not messages. The version tests first create files with model version 1, close
 * them and open them again with another model, since migration works on what the files hold.
 */
#include "tests/Platform/Persistence/TestStores.h"

#include "Platform/Persistence/ManagedObject.h"
#include "Platform/Persistence/MigrationContext.h"
#include "Platform/Persistence/ObjectId.h"
#include "Platform/Persistence/PersistenceError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using platform::AttributeType;
using platform::FetchRequest;
using platform::ManagedObjectModel;
using platform::ObjectId;
using platform::PersistenceError;
using testsupport::TestStores;

namespace {

// Returns the code of the error that the action throws. If it throws nothing, the failure is
// recorded here and the returned code merely completes the function; no test in this file expects
// that code. Exceptions of other types pass through.
PersistenceError::Code errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const PersistenceError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no PersistenceError was thrown";
    return PersistenceError::Code::OpenFailed;
}

// A hash of the whole file, so that two calls show whether a single byte has changed in between.
QByteArray digest(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(PersistenceModel, RejectsNamesThatAreNoPlainIdentifiers)
{
    // Each name is tried twice, first for an entity and then for an attribute of a valid entity,
    // because both become identifiers in the database. A leading underscore is refused along with
    // empty names, leading digits, blanks and punctuation.
    for (const QString &name :
         {QString(), QStringLiteral("1abc"), QStringLiteral("_pk"), QStringLiteral("a-b"),
          QStringLiteral("a b"), QStringLiteral("x\"; DROP TABLE Note; --")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(errorOf([&] {
                      ManagedObjectModel model(QStringLiteral("M"), 1,
                                               {platform::EntityDescription(name, {})});
                  }),
                  PersistenceError::Code::InvalidValue);
        EXPECT_EQ(errorOf([&] {
                      ManagedObjectModel model(
                          QStringLiteral("M"), 1,
                          {platform::EntityDescription(QStringLiteral("E"),
                                                       {{name, AttributeType::Text}})});
                  }),
                  PersistenceError::Code::InvalidValue);
    }
}

// One unsaved note serves for all cases, because the type is checked as the value is set and not
// at the save.
TEST(PersistenceModel, ValuesMustFitTheAttributeType)
{
    QTemporaryDir dir;
    auto container = TestStores::open(dir.path());
    auto note = container->mainContext().insertObject(QStringLiteral("Note"));
    struct Case
    {
        const char *attribute;
        QVariant value;
        bool accepted;
    };
    // Conversions are narrow: the integer 2 is taken for "score", but neither 1 for "flag" nor the
    // text "5" for "counter". The value 1 << 40 needs more than 32 bits, so "counter" takes it and
    // "small" does not. An invalid QDateTime is refused, whereas an empty QVariant is accepted and
    // means no value. The byte array is given its length because it starts with a zero byte.
    const std::vector<Case> cases {
        {"name", QStringLiteral("text"), true},
        {"name", 5, false},
        {"counter", qint64(1) << 40, true},
        {"counter", QStringLiteral("5"), false},
        {"small", qint64(1) << 40, false},
        {"small", -7, true},
        {"score", 1.5, true},
        {"score", 2, true},
        {"flag", true, true},
        {"flag", 1, false},
        {"when", QDateTime::currentDateTimeUtc(), true},
        {"when", QDateTime(), false},
        {"hash", QUuid::createUuid(), true},
        {"hash", QStringLiteral("not a uuid"), false},
        {"blob", QByteArray("\0\1", 2), true},
        {"blob", QStringLiteral("text"), false},
        {"name", QVariant(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        if (c.accepted) {
            EXPECT_NO_THROW(note->setValue(QString::fromLatin1(c.attribute), c.value));
        } else {
            EXPECT_EQ(errorOf([&] { note->setValue(QString::fromLatin1(c.attribute), c.value); }),
                      PersistenceError::Code::InvalidValue);
        }
    }
    // A name that the entity lacks has its own code, so callers can tell it from a value of the
    // wrong type.
    EXPECT_EQ(errorOf([&] { note->setValue(QStringLiteral("missing"), 1); }),
              PersistenceError::Code::UnknownAttribute);
    EXPECT_EQ(errorOf([&] { container->mainContext().insertObject(QStringLiteral("Nope")); }),
              PersistenceError::Code::UnknownEntity);
}

TEST(PersistenceModel, ObjectIdUrisRoundTripAndRejectForeignText)
{
    const ObjectId permanent
        = ObjectId::permanent(QStringLiteral("6F1A-22"), QStringLiteral("Note"), 42);
    // The parts are the store's identifier, the entity and the row number after a "p": row 42
    // becomes "p42".
    EXPECT_EQ(permanent.uri(), QStringLiteral("x-quillary-store://6F1A-22/Note/p42"));
    EXPECT_EQ(ObjectId::fromUri(permanent.uri()), permanent);
    const ObjectId temporary = ObjectId::temporary(QStringLiteral("Note"));
    EXPECT_TRUE(temporary.isTemporary());
    EXPECT_EQ(ObjectId::fromUri(temporary.uri()), temporary);
    // Refused in turn: empty text, row 0, a row without its "p", a permanent row under the word
    // reserved for temporary ids, a different scheme, and an entity name with a quote in it. Each
    // gives an empty optional and no exception.
    for (const QString &text :
         {QString(), QStringLiteral("x-quillary-store://a/Note/p0"),
          QStringLiteral("x-quillary-store://a/Note/42"),
          QStringLiteral("x-quillary-store://temporary/Note/p3"),
          QStringLiteral("http://a/Note/p1"), QStringLiteral("x-quillary-store://a/No'te/p1")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(ObjectId::fromUri(text).has_value());
    }
}

TEST(PersistenceModel, OlderStoreGetsNewColumnsAndItsMigrationStepOnce)
{
    QTemporaryDir dir;
    {
        auto container = TestStores::open(dir.path(), 1);
        auto note = container->mainContext().insertObject(QStringLiteral("Note"));
        note->setValue(QStringLiteral("name"), QStringLiteral("old"));
        container->mainContext().save();
    }
    int runs = 0;
    ManagedObjectModel model = TestStores::model(2);
    // Runs in each of the three store files, although only one holds the note; in the other two
    // the update matches no row. The statement writes "summary", so that column has to exist
    // before the step runs.
    model.addMigrationStep(2, [&](platform::MigrationContext &migration) {
        ++runs;
        EXPECT_EQ(migration.fromVersion(), 1);
        migration.execute(QStringLiteral("UPDATE %1 SET summary = ? WHERE name = ?")
                              .arg(migration.tableName(QStringLiteral("Note"))),
                          {QStringLiteral("migrated"), QStringLiteral("old")});
    });
    // The first round migrates the files and the second finds them at version 2 already. Each
    // round destroys its container, so the second one really reads the files again.
    for (int open = 0; open < 2; ++open) {
        platform::PersistentContainer container(model, TestStores::descriptions(dir.path()));
        container.loadStores();
        auto notes = container.mainContext().fetch(FetchRequest {QStringLiteral("Note")});
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0]->string(QStringLiteral("summary")), QStringLiteral("migrated"));
    }
    EXPECT_EQ(runs, 3); // once per store file, and not again on the second open

    const QString cloudFile = TestStores::descriptions(dir.path())[0].filePath;
    // Taken after the migration, so the comparison at the end covers just the refused attempt to
    // open with the older model.
    const QByteArray before = digest(cloudFile);
    platform::PersistentContainer older(TestStores::model(1), TestStores::descriptions(dir.path()));
    EXPECT_EQ(errorOf([&] { older.loadStores(); }), PersistenceError::Code::NewerModelVersion);
    EXPECT_FALSE(older.isLoaded());
    EXPECT_EQ(digest(cloudFile), before);
}

TEST(PersistenceModel, FailingMigrationStepLeavesTheStoreAtItsVersion)
{
    QTemporaryDir dir;
    // The returned container is dropped at once; the call is there to leave version 1 files
    // behind.
    TestStores::open(dir.path(), 1);
    ManagedObjectModel model = TestStores::model(2);
    model.addMigrationStep(2, [](platform::MigrationContext &migration) {
        // The table does not exist, so the statement fails inside the step. The caller gets the
        // code for a failed migration, not the one of the statement.
        migration.execute(QStringLiteral("UPDATE no_such_table SET x = 1"));
    });
    platform::PersistentContainer container(model, TestStores::descriptions(dir.path()));
    EXPECT_EQ(errorOf([&] { container.loadStores(); }), PersistenceError::Code::MigrationFailed);
    // The version 1 program still opens the files: nothing of the failed step stayed.
    EXPECT_NO_THROW(TestStores::open(dir.path(), 1));
}
