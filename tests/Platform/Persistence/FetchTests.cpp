/*
 * Seeds seven notes over three stores and checks what fetching, counting and fetching as
 * dictionaries return for their union. The fixture opens a new container in its own temporary
 * folder for each test, so what one test adds does not reach the next. Most checks reduce a fetch
 * to a list of ids and compare it in order, which tests merging and sorting along with the
 * selection. Requests that name an unknown store, attribute or sort key are expected to throw
 * rather than come back empty.
 */
#include "tests/Platform/Persistence/TestStores.h"

#include "Platform/Persistence/PersistenceError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::FetchRequest;
using platform::PersistenceError;
using platform::Predicate;
using platform::SortDescriptor;
using testsupport::TestStores;

namespace {

struct Row
{
    const char *id;
    const char *name; // nullptr: no value
    qint64 counter;
    const char *store;
};

// Spread over the three stores so that every fetch has to merge them.
const std::vector<Row> kRows {
    {"1", "Straße", 3, "cloud"}, {"2", "STRASSE", 1, "local"}, {"3", "école", 2, "shared"},
    {"4", "École", 5, "cloud"},  {"5", "plain", 4, "local"},   {"6", nullptr, 6, "shared"},
    {"7", "Plain", 0, "cloud"},
};

class PersistenceFetch : public ::testing::Test
{
protected:
    // The assignment to a store has to come before the one save at the end, which writes the rows
    // of all three stores together.
    void SetUp() override
    {
        container = TestStores::open(dir.path());
        auto &context = container->mainContext();
        for (const Row &row : kRows) {
            auto note = context.insertObject(QStringLiteral("Note"));
            note->setValue(QStringLiteral("id"), QString::fromLatin1(row.id));
            // Row 6 skips this call, so its name is never set; the null cases below depend on
            // that.
            if (row.name) {
                note->setValue(QStringLiteral("name"), QString::fromUtf8(row.name));
            }
            note->setValue(QStringLiteral("counter"), row.counter);
            context.assign(note, QString::fromLatin1(row.store));
        }
        context.save();
    }

    // Keeps the order in which the fetch delivers the notes. The id is dereferenced unchecked, so
    // each note that a test fetches this way must have one.
    QStringList ids(const FetchRequest &request)
    {
        QStringList result;
        for (const auto &object : container->mainContext().fetch(request)) {
            result.append(*object->string(QStringLiteral("id")));
        }
        return result;
    }

    // Sorts by id to make the merged order predictable. The ids are single digits, so text order
    // and numeric order agree.
    static FetchRequest byId(std::optional<Predicate> predicate)
    {
        return FetchRequest {
            QStringLiteral("Note"), std::move(predicate), {{QStringLiteral("id")}}};
    }

    // Declared before the container so that it is destroyed after it: the stores are closed by the
    // time the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<platform::PersistentContainer> container;
};

} // namespace

TEST_F(PersistenceFetch, PredicatesSelectOverTheUnionOfTheStores)
{
    struct Case
    {
        const char *label;
        std::optional<Predicate> predicate;
        QStringList expected;
    };
    const QString name = QStringLiteral("name");
    // Expected ids stand in id order, not in the order of the predicate's values. The "in" case
    // lists 7, 2 and x and yields 2, 7, since no note has the id x. An empty "in" selects nothing,
    // while an empty "and" selects every note.
    const std::vector<Case> cases {
        {"none", std::nullopt, {"1", "2", "3", "4", "5", "6", "7"}},
        {"TRUEPREDICATE", Predicate::truePredicate(), {"1", "2", "3", "4", "5", "6", "7"}},
        {"equal is case-sensitive", Predicate::equal(name, QStringLiteral("plain")), {"5"}},
        {"equal to null", Predicate::equal(name, QVariant()), {"6"}},
        {"equal integer", Predicate::equal(QStringLiteral("counter"), 4), {"5"}},
        {"in",
         Predicate::in(QStringLiteral("id"),
                       {QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("x")}),
         {"2", "7"}},
        {"in empty", Predicate::in(QStringLiteral("id"), {}), {}},
        {"in with null", Predicate::in(name, {QVariant(), QStringLiteral("Plain")}), {"6", "7"}},
        {"==[c] folds ß like SS",
         Predicate::equalCaseInsensitive(name, QStringLiteral("strasse")),
         {"1", "2"}},
        {"==[c] beyond ASCII",
         Predicate::equalCaseInsensitive(name, QStringLiteral("ÉCOLE")),
         {"3", "4"}},
        {"==[c] is no prefix match",
         Predicate::equalCaseInsensitive(name, QStringLiteral("pla")),
         {}},
        {"and",
         Predicate::allOf({Predicate::equalCaseInsensitive(name, QStringLiteral("PLAIN")),
                           Predicate::in(QStringLiteral("counter"), {0, 1, 2})}),
         {"7"}},
        {"and of nothing", Predicate::allOf({}), {"1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ids(byId(c.predicate)), c.expected);
        // Counting takes its own call, so it is checked against the same expectation as the fetch.
        EXPECT_EQ(container->mainContext().count(byId(c.predicate)), c.expected.size());
    }
}

TEST_F(PersistenceFetch, LongInListsTravelAsOneParameter)
{
    QVariantList many;
    // The values run from "0" to "49999" and so include the ids "1" to "7": all seven notes match.
    for (int i = 0; i < 50000; ++i) {
        many.append(QString::number(i));
    }
    EXPECT_EQ(ids(byId(Predicate::in(QStringLiteral("id"), many))).size(), 7);
    QVariantList counters;
    // Integers from 4 to 999 match the counters 5, 4 and 6, which belong to the notes 4, 5 and 6.
    for (qint64 i = 4; i < 1000; ++i) {
        counters.append(i);
    }
    EXPECT_EQ(ids(byId(Predicate::in(QStringLiteral("counter"), counters))),
              (QStringList {"4", "5", "6"}));
}

TEST_F(PersistenceFetch, SortDescriptorsLimitAndStoreSelection)
{
    FetchRequest request {QStringLiteral("Note")};
    request.sortDescriptors = {{QStringLiteral("name"), true}};
    // Null first, then code point order: upper case before lower case, "É" after ASCII.
    EXPECT_EQ(ids(request), (QStringList {"6", "7", "2", "1", "5", "4", "3"}));
    request.sortDescriptors = {{QStringLiteral("name"), false}};
    EXPECT_EQ(ids(request), (QStringList {"3", "4", "5", "1", "2", "7", "6"}));
    request.sortDescriptors = {{QStringLiteral("counter"), false}};
    // The highest counters are 6 (note 6, shared) and 5 (note 4, cloud). The limit has to hold for
    // the merged result: two rows from each store would be too many. The count is capped by it as
    // well, giving 2 although seven notes match.
    request.fetchLimit = 2;
    EXPECT_EQ(ids(request), (QStringList {"6", "4"}));
    EXPECT_EQ(container->mainContext().count(request), 2);
    // Zero means no limit. The local store holds note 5 with counter 4 and note 2 with counter 1,
    // still sorted by descending counter.
    request.fetchLimit = 0;
    request.affectedStores = QStringList {QStringLiteral("local")};
    EXPECT_EQ(ids(request), (QStringList {"5", "2"}));
    request.affectedStores = QStringList {QStringLiteral("nowhere")};
    EXPECT_THROW(ids(request), PersistenceError);
    FetchRequest unknownSort {QStringLiteral("Note")};
    unknownSort.sortDescriptors = {{QStringLiteral("missing")}};
    EXPECT_THROW(ids(unknownSort), PersistenceError);
}

TEST_F(PersistenceFetch, DictionaryResultsHoldTheChosenPropertiesWithValues)
{
    FetchRequest request {
        QStringLiteral("Note"),
        Predicate::in(QStringLiteral("id"), {QStringLiteral("6"), QStringLiteral("7")})};
    request.propertiesToFetch = QStringList {QStringLiteral("name")};
    // Note 6 has counter 6 and note 7 has counter 0, so note 6 comes first. The sort key need not
    // be among the fetched properties.
    request.sortDescriptors = {{QStringLiteral("counter"), false}};
    const auto rows = container->mainContext().fetchDictionaries(request);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].isEmpty()); // id 6 has no name; the sort key is not returned
    EXPECT_EQ(rows[1], (QVariantMap {{QStringLiteral("name"), QStringLiteral("Plain")}}));
    request.propertiesToFetch = QStringList {QStringLiteral("nope")};
    EXPECT_THROW(container->mainContext().fetchDictionaries(request), PersistenceError);
}

TEST_F(PersistenceFetch, ValuesNeverBecomeSql)
{
    // Pasted between quotes into a statement, this text would make the condition true for every
    // row. The empty results show that it is compared as a plain value.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    EXPECT_TRUE(ids(byId(Predicate::equal(QStringLiteral("id"), hostile))).isEmpty());
    EXPECT_TRUE(
        ids(byId(Predicate::equalCaseInsensitive(QStringLiteral("id"), hostile))).isEmpty());
    // Once a note carries exactly this text as its id, the same predicate finds that note and no
    // other, so the text is stored and compared unchanged.
    auto note = container->mainContext().insertObject(QStringLiteral("Note"));
    note->setValue(QStringLiteral("id"), hostile);
    container->mainContext().save();
    EXPECT_EQ(ids(byId(Predicate::equal(QStringLiteral("id"), hostile))), QStringList {hostile});
    // An attribute name cannot be bound like a value, so one that the entity does not have must be
    // refused before it gets into a statement.
    EXPECT_THROW(ids(byId(Predicate::equal(QStringLiteral("id\" OR 1 --"), 1))), PersistenceError);
}
