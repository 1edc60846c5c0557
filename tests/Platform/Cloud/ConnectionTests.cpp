#include "CloudTestSupport.h"

#include "Platform/Defaults/UserDefaults.h"
#include "tests/support/EventLoop.h"

#include <QSignalSpy>

using namespace cloudtest;

TEST(CloudConnection, WithoutAServerThereIsNoAccountAndNothingIsSent)
{
    CloudContainer container(std::nullopt);
    EXPECT_FALSE(container.isConfigured());
    EXPECT_EQ(await(container.accountStatus()), AccountStatus::noAccount);
    try {
        await(container.privateCloudDatabase().fetchAllZones());
        FAIL() << "a call without a server succeeded";
    } catch (const CloudError &error) {
        EXPECT_EQ(error.code(), CloudError::Code::accountUnavailable);
        EXPECT_EQ(error.accountStatus, AccountStatus::noAccount);
    }
}

TEST(CloudConnection, TheEnvironmentWinsOverTheSetting)
{
    const QByteArray saved = qgetenv("QUILLARY_CLOUD_URL");
    auto settings = UserDefaults::inMemory();
    qunsetenv("QUILLARY_CLOUD_URL");
    EXPECT_EQ(CloudContainer::configuredConnectionString(settings.get()), std::nullopt);
    settings->setValue(CloudContainer::settingKey(), QStringLiteral("  "));
    EXPECT_EQ(CloudContainer::configuredConnectionString(settings.get()), std::nullopt);
    settings->setValue(CloudContainer::settingKey(), QStringLiteral("host=/a user=one"));
    EXPECT_EQ(CloudContainer::configuredConnectionString(settings.get()),
              QByteArray("host=/a user=one"));
    qputenv("QUILLARY_CLOUD_URL", "host=/b user=two");
    EXPECT_EQ(CloudContainer::configuredConnectionString(settings.get()),
              QByteArray("host=/b user=two"));
    if (saved.isNull()) {
        qunsetenv("QUILLARY_CLOUD_URL");
    } else {
        qputenv("QUILLARY_CLOUD_URL", saved);
    }
}

TEST(CloudConnection, APasswordInTheConnectionStringIsRefusedAndNotRepeated)
{
    for (const char *text : {"host=/tmp user=a password=hunter2secret",
                             "postgresql://a:hunter2secret@/db?host=/tmp", "host='/tmp user=a"}) {
        CloudContainer container {QByteArray(text)};
        try {
            await(container.privateCloudDatabase().fetchAllZones());
            FAIL() << text;
        } catch (const CloudError &error) {
            EXPECT_EQ(error.code(), CloudError::Code::badConfiguration) << text;
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QLatin1String("hunter2secret")))
                << error.what();
        }
    }
}

TEST(CloudConnection, AnUnreachableServerIsUndetermined)
{
    CloudContainer container(
        QByteArray("host=/nonexistent/quillary dbname=quillary user=nobody connect_timeout=2"));
    EXPECT_EQ(await(container.accountStatus()), AccountStatus::couldNotDetermine);
    EXPECT_EQ(errorOf([&] { await(container.privateCloudDatabase().fetchAllZones()); }),
              CloudError::Code::networkUnavailable);
}

TEST(CloudConnection, ForcedStatusesAreReportedAndOnlyAvailableAccountsServed)
{
    QUILLARY_CLOUD_SERVER(server);
    for (const AccountStatus status :
         {AccountStatus::couldNotDetermine, AccountStatus::available, AccountStatus::restricted,
          AccountStatus::noAccount, AccountStatus::temporarilyUnavailable}) {
        const QString user = unique("status");
        CloudContainer container(server->connectionString(user, toRaw(status)));
        EXPECT_EQ(await(container.accountStatus()), status) << toRaw(status);
        try {
            await(container.privateCloudDatabase().saveZones({QStringLiteral("zone")}));
            EXPECT_EQ(status, AccountStatus::available);
        } catch (const CloudError &error) {
            EXPECT_NE(status, AccountStatus::available) << error.what();
            EXPECT_EQ(error.code(), CloudError::Code::accountUnavailable);
            EXPECT_EQ(error.accountStatus, status);
        }
    }
}

TEST(CloudConnection, ALoginThatIsNoAccountHasNoAccount)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString known = unique("known");
    QByteArray text = server->connectionString(known);
    // A user the password file has no line for, and one whose role exists but is no account.
    CloudContainer stranger(QByteArray(text).replace(known.toUtf8(), "stranger"));
    EXPECT_EQ(await(stranger.accountStatus()), AccountStatus::noAccount);
    server->sql(
        QStringLiteral(
            "REVOKE quillary_account FROM %1; DELETE FROM cloud.accounts WHERE name = '%1';")
            .arg(known));
    CloudContainer removed(text);
    EXPECT_EQ(await(removed.accountStatus()), AccountStatus::noAccount);
    EXPECT_EQ(errorOf([&] { await(removed.privateCloudDatabase().fetchAllZones()); }),
              CloudError::Code::accountUnavailable);
}

TEST(CloudConnection, AServerOfAnotherSchemaVersionIsRefused)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray text = server->connectionString(unique("version"));
    server->sql(QStringLiteral("INSERT INTO cloud.schema_migrations (version) VALUES (99);"));
    CloudContainer container(text);
    const auto code = errorOf([&] { await(container.privateCloudDatabase().fetchAllZones()); });
    server->sql(QStringLiteral("DELETE FROM cloud.schema_migrations WHERE version = 99;"));
    EXPECT_EQ(code, CloudError::Code::incompatibleVersion);
    EXPECT_NO_THROW(await(container.privateCloudDatabase().fetchAllZones()));
}

TEST(CloudConnection, AStatusChangeIsNotified)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("notified");
    CloudContainer container(server->connectionString(user));
    QSignalSpy listening(&container, &CloudContainer::listening);
    QSignalSpy changed(&container, &CloudContainer::accountChanged);
    container.startListening();
    ASSERT_TRUE(testsupport::waitUntil([&] { return listening.count() > 0; }, 10000));
    server->setStatus(user, toRaw(AccountStatus::temporarilyUnavailable));
    ASSERT_TRUE(testsupport::waitUntil([&] { return changed.count() > 0; }, 10000));
    EXPECT_EQ(await(container.accountStatus()), AccountStatus::temporarilyUnavailable);
    server->setStatus(user, toRaw(AccountStatus::available));
    ASSERT_TRUE(testsupport::waitUntil([&] { return changed.count() > 1; }, 10000));
    EXPECT_EQ(await(container.accountStatus()), AccountStatus::available);
}
