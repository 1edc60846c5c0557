/*
 * Pins the text format of the settings in the app group's suite, where integers, booleans and JSON
 * are all stored as strings. The tests plant raw texts and read them through the typed getters, or
 * write typed values and look at the text. They also cover updates that start from the stored
 * value, and what writes report when the suite's file cannot be used or there is no suite. The
 * fixture keeps its suite in memory, while the disk tests build their own container.
 */
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SharedSettingsKeys.h"

#include "Platform/Defaults/UserDefaults.h"

#include "tests/support/TempContainer.h"

#include "UnencodableValue.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <limits>
#include <tuple>

#include <sys/stat.h>

using namespace quillary;

namespace {

using Unencodable = storetest::UnencodableValue;

const QString key = QStringLiteral("local-expansion-count");

class SharedSettingsRepositoryTest : public ::testing::Test
{
protected:
    // Shared with the repository, so tests can look at the stored text without going through its
    // getters. It is declared first because the repository's initializer uses it.
    std::shared_ptr<platform::UserDefaults> suite = platform::UserDefaults::inMemory();
    SharedSettingsRepository repository {suite};
};

TEST_F(SharedSettingsRepositoryTest, IntegersAreStrictlyDecimal)
{
    // Only an optional sign followed by ASCII digits counts, with no spaces, separators, fractions
    // or exponents. Both ends of the 64-bit range are accepted, and one step beyond either gives
    // no value instead of a clamped one. Digits of other scripts are refused although Unicode
    // classes them as digits.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases {
        {QStringLiteral("41"), 41},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("-3"), -3},
        {QStringLiteral("0"), 0},
        {QStringLiteral("-0"), 0},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("-9223372036854775809"), std::nullopt},
        {QStringLiteral(" 41"), std::nullopt},
        {QStringLiteral("41 "), std::nullopt},
        {QStringLiteral("41.0"), std::nullopt},
        {QStringLiteral("1,000"), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QStringLiteral("+-1"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QString::fromUtf8("\u0664\u0661"), std::nullopt}, // Arabic-Indic digits
        {QString::fromUtf8("\uFF14\uFF11"), std::nullopt}, // full-width digits
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        // Each text takes two ways, through the stored value and straight through parseInteger(),
        // and both must agree.
        repository.setString(text, key);
        EXPECT_EQ(repository.integer(key), expected);
        EXPECT_EQ(SharedSettingsRepository::parseInteger(text), expected);
    }
    // Setting no string leaves the key without a value, which reads as no integer and not as 0.
    repository.setString(std::nullopt, key);
    EXPECT_EQ(repository.integer(key), std::nullopt);
}

TEST_F(SharedSettingsRepositoryTest, IntegersAndBooleansAreWrittenAsText)
{
    repository.setInteger(-12, key);
    EXPECT_EQ(suite->value(key), QVariant(QStringLiteral("-12")));
    repository.setBoolean(true, QStringLiteral("flag"));
    // Booleans are stored as the words YES and NO, not as a boolean value, so the raw text is
    // compared.
    EXPECT_EQ(suite->value(QStringLiteral("flag")), QVariant(QStringLiteral("YES")));
    EXPECT_TRUE(repository.boolean(QStringLiteral("flag")));
    repository.setBoolean(false, QStringLiteral("flag"));
    EXPECT_EQ(suite->value(QStringLiteral("flag")), QVariant(QStringLiteral("NO")));
    EXPECT_FALSE(repository.boolean(QStringLiteral("flag")));
}

TEST_F(SharedSettingsRepositoryTest, OnlyExactYesIsTrue)
{
    const QString usage = SharedSettingsKeys::trackUsageOfSharedSnippets();
    // Nothing is stored yet, so an absent key counts as false.
    EXPECT_FALSE(repository.trackUsageOfSharedSnippets());
    // The comparison is exact: other case, a trailing space or another common word for true all
    // read as false.
    for (const char *text : {"yes", "Yes", "true", "1", "YES ", ""}) {
        SCOPED_TRACE(text);
        repository.setString(QString::fromUtf8(text), usage);
        EXPECT_FALSE(repository.trackUsageOfSharedSnippets());
    }
    repository.setString(QStringLiteral("YES"), usage);
    EXPECT_TRUE(repository.trackUsageOfSharedSnippets());
}

TEST_F(SharedSettingsRepositoryTest, SelectedTagsReadOnlyFromAJSONArrayOfStrings)
{
    const QString tagsKey = SharedSettingsKeys::selectedSnippetTags();
    EXPECT_TRUE(repository.selectedSnippetTags().isEmpty());
    // A single element that is not a string spoils the whole list: ["a", 1] reads as empty and not
    // as ["a"]. An object, a cut-off array, null and plain words give the same empty list, without
    // an exception.
    for (const char *text : {"work", "{\"a\": \"b\"}", "[\"a\", 1]", "[\"a\"", "null", ""}) {
        SCOPED_TRACE(text);
        repository.setString(QString::fromUtf8(text), tagsKey);
        EXPECT_TRUE(repository.selectedSnippetTags().isEmpty());
    }
    repository.setJSON(QStringList {QStringLiteral("Work"), QStringLiteral("home")}, tagsKey);
    EXPECT_EQ(repository.selectedSnippetTags(),
              (QStringList {QStringLiteral("Work"), QStringLiteral("home")}));
    EXPECT_EQ(repository.string(tagsKey), QStringLiteral("[\n  \"Work\",\n  \"home\"\n]"));
}

TEST_F(SharedSettingsRepositoryTest, FailedEncodingThrowsAndKeepsTheOldValue)
{
    repository.setString(QStringLiteral("[\"kept\"]"), QStringLiteral("snippet-tags"));
    // Encoding fails before the suite is touched, so the text set above stays as it was.
    EXPECT_THROW(repository.setJSON(Unencodable {}, QStringLiteral("snippet-tags")),
                 JSONCodingError);
    EXPECT_EQ(repository.string(QStringLiteral("snippet-tags")), QStringLiteral("[\"kept\"]"));
}

TEST_F(SharedSettingsRepositoryTest, UpdatesStartFromTheStoredValue)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // Stored text, amount to add and expected result. An absent or unreadable number counts as 0,
    // so adding 1 gives 1. A sum past either end of the range stays at that end and does not wrap:
    // the maximum plus 1 is still the maximum.
    const std::vector<std::tuple<std::optional<QString>, qint64, qint64>> cases {
        {std::nullopt, 1, 1},
        {QStringLiteral("41"), 1, 42},
        {QStringLiteral("not a number"), 1, 1},
        {QString::number(max), 1, max},
        {QString::number(min), -1, min},
        {QStringLiteral("5"), -7, -2},
    };
    for (const auto &[stored, amount, expected] : cases) {
        SCOPED_TRACE(stored.value_or(QStringLiteral("(absent)")).toStdString());
        ASSERT_TRUE(repository.setString(stored, key));
        // The returned sum and the one read back must be equal, so callers can use the result
        // without reading again.
        EXPECT_EQ(repository.addToInteger(key, amount), expected);
        EXPECT_EQ(repository.integer(key), expected);
    }

    // Text that cannot be decoded is handed to the update as an empty list. The first call so
    // replaces "{broken" with one "x", and the second starts from that and gives two.
    repository.setString(QStringLiteral("{broken"), QStringLiteral("tags"));
    const std::function<QStringList(QStringList)> append = [](QStringList tags) {
        tags.append(QStringLiteral("x"));
        return tags;
    };
    EXPECT_TRUE(repository.updateJSON(QStringLiteral("tags"), append));
    EXPECT_TRUE(repository.updateJSON(QStringLiteral("tags"), append));
    EXPECT_EQ(repository.decodedJSON<QStringList>(QStringLiteral("tags")),
              (QStringList {QStringLiteral("x"), QStringLiteral("x")}));
}

TEST(SharedSettingsRepositoryOnDisk, EveryFailedWriteIsReported)
{
    testsupport::TempContainer container;
    const QString path = container.groupDir() + QStringLiteral("/suite.json");
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    SharedSettingsRepository repository(platform::UserDefaults::atPath(path));
    // Being available only says that there is a suite; whether it takes writes shows in each
    // call's result.
    EXPECT_TRUE(repository.isAvailable()) << "a suite that refuses writes is still open";
    EXPECT_FALSE(repository.setBoolean(true, QStringLiteral("flag")));
    EXPECT_TRUE(repository.lastError().contains(QStringLiteral("not a regular file")))
        << repository.lastError().toStdString();
    EXPECT_FALSE(repository.setInteger(3, key));
    EXPECT_FALSE(repository.addToInteger(key, 1));
    EXPECT_FALSE(repository.setJSON(QStringList {QStringLiteral("a")}, QStringLiteral("tags")));
    // The update function does return a value here, so the false result stems from the write that
    // failed.
    EXPECT_FALSE(repository.updateString(
        key, [](const std::optional<QString> &) { return QStringLiteral("1"); }));
    // None of the refused writes may leave a value behind in memory, or readers would see a number
    // that was never saved.
    EXPECT_FALSE(repository.integer(key).has_value());
}

TEST(SharedSettingsRepositoryWithoutSuite, ReadsNothingAndFailsWrites)
{
    // Null here means no suite at all and is not replaced by one in memory. Writes fail with an
    // error text, and reads give the same as absent keys.
    SharedSettingsRepository repository(nullptr);
    EXPECT_FALSE(repository.isAvailable());
    EXPECT_FALSE(repository.setBoolean(true, QStringLiteral("flag")));
    EXPECT_FALSE(repository.setJSON(QStringList {QStringLiteral("a")}, QStringLiteral("tags")));
    EXPECT_FALSE(repository.addToInteger(key, 1));
    EXPECT_FALSE(repository.lastError().isEmpty());
    EXPECT_FALSE(repository.boolean(QStringLiteral("flag")));
    EXPECT_FALSE(repository.string(QStringLiteral("tags")).has_value());
    EXPECT_FALSE(repository.integer(QStringLiteral("count")).has_value());
    EXPECT_TRUE(repository.selectedSnippetTags().isEmpty());
}

TEST(SharedSettingsRepositoryOnDisk, UsesTheAppGroupSuiteFile)
{
    // Created before the repository, whose default constructor looks up the group directory and
    // must find the one in this container.
    testsupport::TempContainer container;
    SharedSettingsRepository repository;
    ASSERT_TRUE(repository.sharedUserDefaults());
    repository.setInteger(41, key);
    const QString path = repository.sharedUserDefaults()->filePath();
    EXPECT_TRUE(path.startsWith(container.groupDir())) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("group.renvaldor.Quillary.json")));
    EXPECT_TRUE(QFile::exists(path));
    // A second repository, built on its own, sees the value, so it does not live only in the first
    // one.
    EXPECT_EQ(SharedSettingsRepository().integer(key), 41);
}

} // namespace
