/*
 * Checks which key store makeInstanceKeychain() picks for a given environment, that the service
 * name carries the folder, and that no key text reaches the log. The fixture saves three
 * process-wide variables, cuts off the session bus and puts the variables back at the end. The
 * choice is made from the environment during the call, so a test must set or unset
 * QUILLARY_KEYCHAIN before it.
 */
#include "LogSinks.h"

#include "Quillary/AI/KeychainService.h"

#include "Platform/Keychain/FileKeychain.h"
#include "Platform/Keychain/KeychainChoice.h"
#include "Platform/Keychain/MemoryKeychain.h"
#include "Platform/Keychain/SecretServiceKeychain.h"

#include "tests/support/TempContainer.h"

#include <QDir>
#include <QFile>

using namespace quillary;

namespace {

class KeychainServiceTest : public aitest::LogSinks
{
protected:
    void SetUp() override
    {
        LogSinks::SetUp();
        // For an unset variable and for one set to nothing qgetenv returns an empty array; the
        // optional keeps the two apart, so that restore() can unset the first and put back the
        // second.
        saved = qEnvironmentVariableIsSet("QUILLARY_KEYCHAIN")
            ? std::optional<QByteArray>(qgetenv("QUILLARY_KEYCHAIN"))
            : std::nullopt;
        savedBus = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
            ? std::optional<QByteArray>(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
            : std::nullopt;
        savedDisplay = qEnvironmentVariableIsSet("DISPLAY")
            ? std::optional<QByteArray>(qgetenv("DISPLAY"))
            : std::nullopt;
        // An address that leads nowhere: no fallback on the user's own bus and keyring.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillary-test-bus");
        qunsetenv("DISPLAY");
    }
    void TearDown() override
    {
        restore("QUILLARY_KEYCHAIN", saved);
        restore("DBUS_SESSION_BUS_ADDRESS", savedBus);
        restore("DISPLAY", savedDisplay);
        LogSinks::TearDown();
    }
    static void restore(const char *name, const std::optional<QByteArray> &value)
    {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }

    std::optional<QByteArray> saved, savedBus, savedDisplay;
    testsupport::TempContainer container;
};

TEST_F(KeychainServiceTest, NoKeyValueReachesAnyLogWhateverHappensToIt)
{
    const QString first = QStringLiteral("sk-first-4f9c2a");
    const QString second = QStringLiteral("sk-second-81be07");

    qunsetenv("QUILLARY_KEYCHAIN");
    KeychainService service(KeychainService::makeInstanceKeychain());
    platform::Keychain &keychain = service.keychain();
    EXPECT_EQ(keychain.backendName(), QStringLiteral("file")) << "no Secret Service in reach";
    ASSERT_TRUE(keychain.set(first, KeychainItems::openAIApiKey()));
    EXPECT_EQ(keychain.get(KeychainItems::openAIApiKey()), first);
    ASSERT_TRUE(keychain.set(second, KeychainItems::openAIApiKey()));
    ASSERT_TRUE(keychain.set(first, KeychainItems::customAIApiKey()));
    // The custom key was written in between under another item and must not disturb this one: the
    // last value stored for the OpenAI item was the second.
    EXPECT_EQ(keychain.get(KeychainItems::openAIApiKey()), second);

    // A damaged file: the read fails, the next write sets the file aside.
    const QString file = QDir(container.groupDir()).filePath(platform::KeychainChoice::fileName());
    {
        // The inner block closes the file, so the text is written out before the next read. It
        // holds a key and lacks its closing brace: a parse error that quoted the content would put
        // that key in the log.
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(("{\"k\": \"" + second + "\"").toUtf8());
    }
    EXPECT_EQ(keychain.get(KeychainItems::openAIApiKey()), std::nullopt);
    EXPECT_TRUE(keychain.set(first, KeychainItems::openAIApiKey()));

    // A Secret Service out of reach fails every read and write.
    platform::SecretServiceKeychain unreachable(QStringLiteral("quillary test"), 2000);
    EXPECT_FALSE(unreachable.set(second, KeychainItems::openAIApiKey()));
    EXPECT_EQ(unreachable.get(KeychainItems::openAIApiKey()), std::nullopt);

    const QString logged = everything();
    // An empty log would pass the checks that follow without proving a thing.
    EXPECT_FALSE(logged.isEmpty()) << "the failures were logged";
    EXPECT_FALSE(logged.contains(first)) << logged.toStdString();
    EXPECT_FALSE(logged.contains(second)) << logged.toStdString();
    // The prefix shared by both keys catches one that was logged in shortened form.
    EXPECT_FALSE(logged.contains(QStringLiteral("sk-"))) << logged.toStdString();
}

TEST_F(KeychainServiceTest, TheServiceNameCarriesTheInstanceFolder)
{
    // Two folders must give two names, so that instances with different folders do not share a
    // service name.
    EXPECT_NE(KeychainService::serviceName(container.groupDir()),
              KeychainService::serviceName(container.configDir()));
    EXPECT_TRUE(KeychainService::serviceName(container.groupDir())
                    .startsWith(QStringLiteral("renvaldor.quillary ")));
    EXPECT_TRUE(KeychainService::serviceName(container.groupDir())
                    .endsWith(QDir(container.groupDir()).canonicalPath()));

    qputenv("QUILLARY_KEYCHAIN", "memory");
    KeychainService service(KeychainService::makeInstanceKeychain());
    EXPECT_EQ(service.keychain().backendName(), QStringLiteral("memory"));
}

TEST_F(KeychainServiceTest, WithoutTheAppGroupFolderKeysLastAsLongAsTheProgramAndItSaysSo)
{
    qunsetenv("QUILLARY_KEYCHAIN");
    // A regular file stands where the parent folder would have to be, so the group folder cannot
    // be created, whatever rights the user running the tests has.
    const QString blocker = QDir(container.root()).filePath(QStringLiteral("a-file"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QByteArray group = qgetenv("QUILLARY_GROUP_DIR");
    qputenv("QUILLARY_GROUP_DIR", (blocker + QStringLiteral("/group")).toUtf8());
    KeychainService service(KeychainService::makeInstanceKeychain());
    // The service already has its keychain, so the variable can go back before the checks, and a
    // failing check cannot leave it changed.
    qputenv("QUILLARY_GROUP_DIR", group);
    EXPECT_EQ(service.keychain().backendName(), QStringLiteral("memory"));
    EXPECT_TRUE(everything().contains(QStringLiteral("API keys are kept only while")))
        << everything().toStdString();
}

} // namespace
