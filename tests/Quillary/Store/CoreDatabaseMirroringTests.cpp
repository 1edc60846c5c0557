/*
 * Opens databases for two devices against one cloud account and checks that a snippet saved on the
 * first arrives on the second as a remote insert. The phone's folder also holds a share entry,
 * which has a mirroring container but no running engine. The snippet therefore travels from the
 * share entry into the common store, through the phone's engine to the server, and on to the
 * tablet's onSnippetsChanged.
 */
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DbSnippet.h"

#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Persistence/CloudHooks.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "tests/support/CloudServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QUuid>

#include <gtest/gtest.h>

using quillary::CoreDatabase;
using quillary::DatabaseChanges;
using quillary::DatabaseChangeSource;
using quillary::DbSnippet;

TEST(CoreDatabaseMirroring, WithAServerTheAppMirrorsAndAnotherDevicesSaveArrivesAsRemote)
{
    QUILLARY_CLOUD_SERVER(server);
    // Ten characters of a fresh UUID give the run an account name of its own, apart from records
    // of earlier runs.
    const QByteArray account = server->connectionString(
        QStringLiteral("core") + QUuid::createUuid().toString(QUuid::Id128).left(10));
    CoreDatabase::Environment environment;
    environment.cloudServer = account;

    testsupport::TempContainer phoneFolder;
    auto phone = std::make_unique<CoreDatabase>(environment);
    ASSERT_TRUE(phone->mirroringContainer());
    EXPECT_TRUE(phone->persistentContainer().cloudHooks().isCloudContainer());
    EXPECT_TRUE(phone->mirroringContainer()->isEngineRunning());
    // The share entry of the same folder answers the same questions but leaves the mirroring
    // to the app.
    CoreDatabase::Environment entry = environment;
    entry.role = CoreDatabase::Role::shareEntry;
    auto shareEntry = std::make_unique<CoreDatabase>(entry);
    ASSERT_TRUE(shareEntry->mirroringContainer());
    EXPECT_FALSE(shareEntry->mirroringContainer()->isEngineRunning());

    // The environment names no folder, so the tablet's container is made after the phone and the
    // share entry have been opened in theirs.
    testsupport::TempContainer tabletFolder;
    auto tablet = std::make_unique<CoreDatabase>(environment);
    std::vector<DatabaseChanges> batches;
    tablet->onSnippetsChanged = [&](const DatabaseChanges &changes) { batches.push_back(changes); };

    // Saved by the share entry, sent by the phone's app, received by the tablet.
    DbSnippet snippet = DbSnippet::insert(shareEntry->viewContext());
    snippet.setId(QStringLiteral("from-the-share-entry"));
    snippet.setName(QStringLiteral("Hello"));
    shareEntry->viewContext().save();
    const auto arrived = [&] {
        for (const DatabaseChanges &changes : batches) {
            for (const auto &change : changes.inserts) {
                if (change.id == QStringLiteral("from-the-share-entry")
                    && change.source == DatabaseChangeSource::remote) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(testsupport::waitUntil(arrived, 15000));
    EXPECT_TRUE(testsupport::waitUntil([&] { return phone->lastRemoteSyncDate().has_value(); }));
    // Closed by hand while the folders still exist. The tablet's callback also refers to batches,
    // which is declared later and would otherwise be destroyed before the tablet.
    shareEntry.reset();
    tablet.reset();
    phone.reset();
}
