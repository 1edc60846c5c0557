/*
 * Tests the key stores and the choice between them. One parameterized contract runs against both
 * the memory and the file store; the file store then gets its own tests for permissions, damaged
 * content, symbolic links and concurrent writers. The last group opens stores through
 * KeychainChoice with the session bus cut off, and checks which store results and what is recorded
 * in the suite. Where a second process matters, the tests start the tool at KEYCHAIN_TOOL_PATH and
 * read its output. Each test works in temporary folders of its own.
 */
#include "KeychainTestSupport.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Keychain/FileKeychain.h"
#include "Platform/Keychain/KeychainChoice.h"
#include "Platform/Keychain/MemoryKeychain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

using keychaintest::CapturedLog;
using keychaintest::ScopedEnvironment;
using platform::FileKeychain;
using platform::Keychain;
using platform::KeychainChoice;

namespace {

// A file that cannot be opened reads as empty, so a comparison with non-empty bytes also fails
// when the file is missing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves only this helper, not the calling test. The file is closed on return, so
// the bytes are written out before a store reads them.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

mode_t modeOf(const QString &path)
{
    struct stat info
    { };
    // lstat describes a link itself instead of its target. A failure gives 0, which cannot pass
    // for the expected 0600.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

// A named way to build a store. The folder is handed over only when the test runs, because the
// cases are created before any fixture and its temporary folder exist.
struct StoreCase
{
    const char *name;
    std::function<std::unique_ptr<Keychain>(const QString &folder)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const StoreCase &store, std::ostream *out)
{
    *out << store.name;
}

class KeychainContract : public ::testing::TestWithParam<StoreCase>
{
protected:
    QTemporaryDir folder;
};

TEST_P(KeychainContract, StoresOverwritesAndRemovesEachKeyOnItsOwn)
{
    const std::unique_ptr<Keychain> keychain = GetParam().make(folder.path());
    EXPECT_EQ(keychain->get(QStringLiteral("a")), std::nullopt);
    EXPECT_TRUE(keychain->remove(QStringLiteral("a"))) << "removing an absent key succeeds";

    ASSERT_TRUE(keychain->set(QStringLiteral("sk-ä😀 \"quoted\"\n"), QStringLiteral("a")));
    ASSERT_TRUE(keychain->set(QString(), QStringLiteral("empty")));
    EXPECT_EQ(keychain->get(QStringLiteral("a")), QStringLiteral("sk-ä😀 \"quoted\"\n"));
    // A null QString equals an empty one, but an optional without a value equals neither, so this
    // tells a stored empty value from an absent key.
    EXPECT_EQ(keychain->get(QStringLiteral("empty")), QString()) << "an empty value is a value";

    ASSERT_TRUE(keychain->set(QStringLiteral("second"), QStringLiteral("a")));
    EXPECT_EQ(keychain->get(QStringLiteral("a")), QStringLiteral("second"));

    ASSERT_TRUE(keychain->remove(QStringLiteral("a")));
    EXPECT_EQ(keychain->get(QStringLiteral("a")), std::nullopt);
    // Overwriting and removing the other key must have left this one alone.
    EXPECT_EQ(keychain->get(QStringLiteral("empty")), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, KeychainContract,
    ::testing::Values(StoreCase {"memory",
                                 [](const QString &) -> std::unique_ptr<Keychain> {
                                     return std::make_unique<platform::MemoryKeychain>();
                                 }},
                      StoreCase {"file",
                                 [](const QString &folder) -> std::unique_ptr<Keychain> {
                                     return std::make_unique<FileKeychain>(
                                         folder + QStringLiteral("/keychain.json"));
                                 }}),
    [](const ::testing::TestParamInfo<StoreCase> &info) { return std::string(info.param.name); });

class FileKeychainTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("keychain.json")); }

    QTemporaryDir folder;
};

TEST_F(FileKeychainTest, TheFileIsOnlyEverReadableByTheUserWhateverTheUmask)
{
    // With a zero umask nothing strips permission bits, so the mode seen is the one the store asks
    // for. The umask belongs to the whole process, so results are kept in variables and it is
    // restored before the first assertion that could leave the test early.
    const mode_t saved = ::umask(0);
    FileKeychain keychain(path());
    const bool created = keychain.set(QStringLiteral("one"), QStringLiteral("k"));
    const mode_t afterCreate = modeOf(path());
    // The second write covers a file that already exists, whose mode could differ from that of a
    // newly created one.
    const bool replaced = keychain.set(QStringLiteral("two"), QStringLiteral("k"));
    const mode_t afterReplace = modeOf(path());
    ::umask(saved);

    ASSERT_TRUE(created);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(afterCreate, mode_t(0600));
    EXPECT_EQ(afterReplace, mode_t(0600));

    // The system's own view of it, as a user would check.
    QProcess stat;
    stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), path()});
    ASSERT_TRUE(stat.waitForFinished(10000));
    EXPECT_EQ(stat.readAllStandardOutput().trimmed(), QByteArray("600"));
}

TEST_F(FileKeychainTest, ADamagedFileReadsAsNoKeysAndIsSetAsideNeverOverwritten)
{
    const std::vector<QByteArray> damaged {
        "{\"k\": \"unfinished", // not JSON
        "[\"k\", \"v\"]", // JSON, but no object
        "{\"k\": 5}", // an object with a value that is no string
    };
    // One store object serves all rounds while the file is rewritten beneath it, so it has to look
    // at the file again instead of relying on what it read earlier.
    FileKeychain keychain(path());
    for (size_t index = 0; index < damaged.size(); ++index) {
        SCOPED_TRACE(damaged[index].constData());
        writeAll(path(), damaged[index]);
        // Created anew in each round so that a message from an earlier round cannot satisfy the
        // check. Its destructor clears the writer, so two captures must not overlap.
        CapturedLog log;
        EXPECT_EQ(keychain.get(QStringLiteral("k")), std::nullopt);
        EXPECT_TRUE(log.text().contains(QStringLiteral("damaged"))) << log.text().toStdString();

        ASSERT_TRUE(keychain.set(QStringLiteral("new"), QStringLiteral("other")));
        EXPECT_EQ(keychain.get(QStringLiteral("other")), QStringLiteral("new"));
        EXPECT_EQ(keychain.get(QStringLiteral("k")), std::nullopt);
        // The names run .broken, .broken.1, .broken.2 for indexes 0, 1 and 2: a name already taken
        // gets a number instead of being reused.
        const QString aside = path() + QStringLiteral(".broken")
            + (index == 0 ? QString() : QStringLiteral(".%1").arg(index));
        EXPECT_EQ(readAll(aside), damaged[index]);
    }
    // The first one set aside is still intact after the later ones.
    EXPECT_EQ(readAll(path() + QStringLiteral(".broken")), damaged[0]);
}

TEST_F(FileKeychainTest, ALinkInThePlaceOfTheFileIsNeitherFollowedNorReplaced)
{
    const QString target = folder.filePath(QStringLiteral("elsewhere.json"));
    writeAll(target, "{\"k\": \"from the target\"}");
    // The second argument is the link's own name, so the store's path becomes a link to a
    // perfectly readable key file. Following it would yield a value below.
    ASSERT_TRUE(QFile::link(target, path()));
    FileKeychain keychain(path());

    CapturedLog log;
    EXPECT_EQ(keychain.get(QStringLiteral("k")), std::nullopt);
    EXPECT_FALSE(keychain.set(QStringLiteral("v"), QStringLiteral("k")));
    // Removing an absent key succeeds elsewhere, so false here shows that the link itself is
    // refused.
    EXPECT_FALSE(keychain.remove(QStringLiteral("k")));
    EXPECT_EQ(readAll(target), QByteArray("{\"k\": \"from the target\"}"));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_FALSE(log.text().isEmpty());
}

TEST_F(FileKeychainTest, TwoProcessesWritingAtOnceLoseNoKey)
{
    constexpr int perProcess = 25;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char *prefix : {"first-", "second-"}) {
        auto writer = std::make_unique<QProcess>();
        // Both writers are started before either is waited for, so that their writes can overlap.
        // Each set has to keep the other process's keys: were one to read the file, and write it
        // back after the other had added a key, that key would be lost.
        writer->start(QStringLiteral(KEYCHAIN_TOOL_PATH),
                      {QStringLiteral("file-fill"), path(), QString::fromLatin1(prefix),
                       QString::number(perProcess)});
        writers.push_back(std::move(writer));
    }
    for (const auto &writer : writers) {
        ASSERT_TRUE(writer->waitForFinished(60000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    }
    FileKeychain keychain(path());
    for (const char *prefix : {"first-", "second-"}) {
        for (int index = 0; index < perProcess; ++index) {
            // The tool stores each key under its own name, first-0 to first-24 and second-0 to
            // second-24, so 50 keys must be found.
            const QString key = QString::fromLatin1(prefix) + QString::number(index);
            EXPECT_EQ(keychain.get(key), key);
        }
    }
}

// The choice of a store, with no Secret Service anywhere in reach.
class KeychainChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Child processes inherit these settings too, so the tool started by a test is equally cut
        // off from the user's bus.
        environment.withoutSessionBus();
        // A value set in the developer's shell would otherwise force a store and bypass the choice
        // under test.
        environment.set("QUILLARY_KEYCHAIN", std::nullopt);
    }

    KeychainChoice::Options options() const
    {
        KeychainChoice::Options options;
        options.groupDirectory = group.path();
        // Every call hands out the same suite, so a later open sees what an earlier one recorded.
        options.suite = suite;
        options.serviceName = QStringLiteral("quillary test ") + group.path();
        options.timeoutMs = 2000;
        return options;
    }

    std::optional<QString> recorded() const { return suite->string(KeychainChoice::recordKey()); }

    QString filePath() const { return group.filePath(KeychainChoice::fileName()); }

    ScopedEnvironment environment;
    // Must stay declared before the suite, whose initializer takes its path from this folder.
    QTemporaryDir group;
    std::shared_ptr<platform::UserDefaults> suite
        = platform::UserDefaults::atPath(group.filePath(QStringLiteral("suite.json")));
};

TEST_F(KeychainChoiceTest, WithoutASecretServiceTheFileIsChosenRecordedAndNamed)
{
    CapturedLog log;
    const std::shared_ptr<Keychain> keychain = KeychainChoice::open(options());
    EXPECT_EQ(keychain->backendName(), QStringLiteral("file"));
    EXPECT_EQ(recorded(), QStringLiteral("file"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("keys are kept in the file")))
        << log.text().toStdString();

    ASSERT_TRUE(keychain->set(QStringLiteral("v"), QStringLiteral("k")));
    EXPECT_TRUE(QFile::exists(filePath()));
}

TEST_F(KeychainChoiceTest, TheEnvironmentForcesAStoreWithoutRecordingIt)
{
    for (const char *forced : {"memory", "file"}) {
        SCOPED_TRACE(forced);
        environment.set("QUILLARY_KEYCHAIN", QByteArray(forced));
        EXPECT_EQ(KeychainChoice::open(options())->backendName(), QString::fromLatin1(forced));
        // Checked after each open, since a recorded value would outlast the variable and steer
        // later opens.
        EXPECT_EQ(recorded(), std::nullopt);
    }

    // An unknown name does not make opening fail: the choice still arrives at the file store, and
    // the log says why the name was ignored.
    environment.set("QUILLARY_KEYCHAIN", QByteArray("plain"));
    CapturedLog log;
    EXPECT_EQ(KeychainChoice::open(options())->backendName(), QStringLiteral("file"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("names no key store")))
        << log.text().toStdString();
}

TEST_F(KeychainChoiceTest, ARecordedSecretServiceOutOfReachReadsAsNoItemNeverAsTheFile)
{
    // The same key is put in the file first, so a silent fallback to the file would show up as a
    // value instead of no item.
    FileKeychain(filePath()).set(QStringLiteral("from the file"), QStringLiteral("k"));
    ASSERT_TRUE(suite->setValue(KeychainChoice::recordKey(), QStringLiteral("secret-service")));

    const std::shared_ptr<Keychain> keychain = KeychainChoice::open(options());
    EXPECT_EQ(keychain->backendName(), QStringLiteral("secret service"));
    // Starts after the store is opened, so the message has to come from the get or the set.
    CapturedLog log;
    EXPECT_EQ(keychain->get(QStringLiteral("k")), std::nullopt);
    EXPECT_FALSE(keychain->set(QStringLiteral("v"), QStringLiteral("k")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Secret Service cannot be read")))
        << log.text().toStdString();
    EXPECT_EQ(FileKeychain(filePath()).get(QStringLiteral("k")), QStringLiteral("from the file"));
}

TEST_F(KeychainChoiceTest, ARecordedValueThatNamesNoStoreIsChosenAfresh)
{
    // "memory" is accepted from the environment but not as a record; "keyring" names no store at
    // all. Both are replaced by "file".
    for (const char *stored : {"memory", "keyring"}) {
        ASSERT_TRUE(suite->setValue(KeychainChoice::recordKey(), QString::fromLatin1(stored)));
        EXPECT_EQ(KeychainChoice::open(options())->backendName(), QStringLiteral("file"));
        EXPECT_EQ(recorded(), QStringLiteral("file")) << stored;
    }
}

TEST_F(KeychainChoiceTest, EveryProgramOfAnInstanceReadsTheSameKeysAndNoOtherInstanceDoes)
{
    const auto run = [](const QStringList &arguments) {
        QProcess tool;
        tool.start(QStringLiteral(KEYCHAIN_TOOL_PATH), arguments);
        // EXPECT is needed here because ASSERT returns without a value, which does not compile in
        // a lambda that returns one.
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // For choice-get the output "file\nshared value\n" splits into the store name, the value
        // and an empty last part. Callers use value(), which gives an empty string for a missing
        // line instead of failing on the index.
        return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    };
    const QString service = options().serviceName;
    EXPECT_EQ(run({QStringLiteral("choice-set"), group.path(), service, QStringLiteral("k"),
                   QStringLiteral("shared value")})
                  .value(0),
              QStringLiteral("file"));
    const QStringList read
        = run({QStringLiteral("choice-get"), group.path(), service, QStringLiteral("k")});
    EXPECT_EQ(read.value(0), QStringLiteral("file"));
    EXPECT_EQ(read.value(1), QStringLiteral("shared value"));

    // Another folder means another suite and another key file, so the key stored above must be
    // absent here.
    QTemporaryDir otherInstance;
    EXPECT_EQ(run({QStringLiteral("choice-get"), otherInstance.path(),
                   QStringLiteral("quillary test ") + otherInstance.path(), QStringLiteral("k")})
                  .value(1),
              QStringLiteral("<absent>"));
}

} // namespace
