#include "tests/Quillary/Cloud/CloudFixture.h"

#include "Quillary/Cloud/CloudKitShareService.h"
#include "Quillary/Cloud/MirroringSharingContainer.h"
#include "Quillary/Collaboration/CloudSharingDialog.h"
#include "Quillary/Collaboration/SharePersistence.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Persistence/ManagedObjectContext.h"

#include "tests/Quillary/App/AppProcessSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

using namespace cloudservicetest;
using namespace quillary;
using Permission = platform::ShareParticipant::Permission;

namespace {

// The names of the snippets with the id in a store file of the app, read beside the running app
// as another program would: read-only, through SQLite itself.
QStringList namesInStoreFile(const QString &file, const QString &id)
{
    QStringList names;
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &database, SQLITE_OPEN_READONLY,
                        nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(database, 2000);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(database, "SELECT name FROM DbSnippet WHERE id = ?1", -1, &statement,
                               nullptr)
            == SQLITE_OK) {
            const QByteArray key = id.toUtf8();
            sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                names << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return names;
}

// User A shares a snippet with user B from A's own installation; B, whose app is running, opens
// the invitation link A copied from the sharing dialog.
class ShareInvitationProcessesTest : public apptest::AppProcesses
{
protected:
    struct Made
    {
        QString snippetId;
        QString token;
    };

    // A's installation in this process, with its own folders, its library mirrored to A's
    // account, the share service and the sharing dialog's save, as A's app would do it. It is
    // closed again before B's app starts: A is on another machine.
    static Made shareFromA(testsupport::CloudServer &server, const QString &owner,
                           const QString &invited)
    {
        testsupport::TempContainer folder;
        CoreDatabase::Environment environment;
        environment.cloudServer = server.connectionString(owner);
        CoreDatabase database(environment);
        if (!database.mirroringContainer() || !database.cloudStore()) {
            ADD_FAILURE() << "A's library is not mirrored";
            return {};
        }
        const std::shared_ptr<CloudKitShareService> shares = CloudKitShareService::forDatabase(
            database, std::make_shared<SettingsRepository>(platform::UserDefaults::inMemory()));

        SnippetEntity entity;
        entity.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        entity.name = QStringLiteral("Shared by A");
        entity.lowercasedName = entity.name.toLower();
        entity.storedTemplate = QStringLiteral("Hello from A");
        entity.createdAt = entity.lastUpdateAt = QDateTime::currentDateTimeUtc();
        platform::ManagedObjectContext &context = database.viewContext();
        DbSnippet record = entity.makeDbSnippet(context);
        context.assign(record.object(), database.cloudStore()->name());
        context.save();

        const std::optional<platform::Share> made
            = await(shares->createShare({record}, QStringLiteral("From A")));
        if (!made) {
            ADD_FAILURE() << "A's share was not made";
            return {};
        }
        // The sharing dialog adds B and copies the link of the share as the server has it.
        platform::Share changed = *made;
        platform::ShareParticipant participant;
        participant.userName = invited;
        participant.permission = Permission::readWrite;
        changed.participants.push_back(participant);
        MirroringSharingContainer sharing(database.mirroringContainer());
        const platform::Share saved = await(persistShareAndParticipants(
            database.mirroringContainer()->cloudContainer().privateCloudDatabase(), sharing,
            *database.cloudStore(), changed));
        return {entity.id, saved.invitationToken.value_or(QString())};
    }
};

} // namespace

TEST_F(ShareInvitationProcessesTest,
       AnInvitationHandedToTheRunningAppBringsTheShareIntoItsSharedStore)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString owner = unique("ownera");
    const QString invited = unique("userb");
    const QString bAccount = QStringLiteral("QUILLARY_CLOUD_URL=")
        + QString::fromUtf8(server->connectionString(invited));

    const Made made = shareFromA(*server, owner, invited);
    ASSERT_TRUE(
        QRegularExpression(QStringLiteral("\\A[A-Za-z0-9]{32}\\z")).match(made.token).hasMatch())
        << made.token.toStdString();
    const QString link = CloudSharingDialog::invitationLink(made.token);

    // B has used the app on this version before: no onboarding, no what's-new alert.
    const std::shared_ptr<platform::UserDefaults> settings
        = platform::UserDefaults::standard(QStringLiteral("quillary"));
    ASSERT_TRUE(settings->setValue(QStringLiteral("onboardingFinished"), true));
    ASSERT_TRUE(settings->setValue(QStringLiteral("whatsNewDisplayed12068"), true));
    QProcess &app = start({}, {bAccount, QStringLiteral("QUILLARY_LOG_UNMASKED=1")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return serving(); }, 30000))
        << app.readAllStandardError().toStdString();

    // The second start hands the link to B's window and ends.
    const Run handOver = run({link}, {bAccount});
    EXPECT_EQ(handOver.code, 0);
    EXPECT_EQ(handOver.err, QString());

    QString log;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            log += QString::fromUtf8(app.readAllStandardError());
            return log.contains(QStringLiteral("Accepted share invitation"))
                || log.contains(QStringLiteral("Could not accept share invitation"));
        },
        30000))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Accepted share invitation: From A")))
        << log.toStdString();

    const QDir storage(CoreDatabase::storeDirectory());
    const QString sharedFile = storage.filePath(QStringLiteral("shared-database.sqlite"));
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return namesInStoreFile(sharedFile, made.snippetId)
                == QStringList {QStringLiteral("Shared by A")};
        },
        30000))
        << namesInStoreFile(sharedFile, made.snippetId).join(", ").toStdString() << "\n"
        << log.toStdString();
    // Someone else's snippet is not copied into B's own library.
    EXPECT_EQ(
        namesInStoreFile(storage.filePath(QStringLiteral("cloud-database.sqlite")), made.snippetId),
        QStringList());
    EXPECT_EQ(app.state(), QProcess::Running);
}
