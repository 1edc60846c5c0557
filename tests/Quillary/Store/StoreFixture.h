#pragma once

#include "FakeCloudHooks.h"
#include "StoreTestSupport.h"

#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "tests/support/TempContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace storetest {

// A fresh container with one database on a manual queue: publication and the activity pulse run
// only when the test drains or advances the queue. Log lines are collected.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quillary::DebugLogStore::shared().setDiagnoseStorage({}, {});
        quillary::DebugLogStore::shared().setDiagnose(true);
        quillary::DebugLogStore::shared().clear();
    }

    void TearDown() override { quillary::DebugLogStore::shared().setDiagnose(false); }

    quillary::CoreDatabase::Environment environment(quillary::CoreDatabase::Role role
                                                    = quillary::CoreDatabase::Role::app)
    {
        quillary::CoreDatabase::Environment made;
        made.role = role;
        made.queue = &queue;
        made.notificationCenter = &center;
        made.isApplicationActive = [this] { return active; };
        return made;
    }

    // Opens a database and collects its batches into `batches`.
    std::unique_ptr<quillary::CoreDatabase> open(quillary::CoreDatabase::Role role
                                                 = quillary::CoreDatabase::Role::app)
    {
        auto database = std::make_unique<quillary::CoreDatabase>(environment(role));
        database->onSnippetsChanged
            = [this](const quillary::DatabaseChanges &changes) { batches.push_back(changes); };
        return database;
    }

    // Runs a pass and publishes what it found.
    void drain(quillary::CoreDatabase &database)
    {
        database.processRemoteChanges();
        queue.runPending();
    }

    // Classifies, as one pass, every history transaction after the date, and returns what was
    // published. Passes that the store's own observer started are run first and their batches
    // dropped, so the result holds exactly this pass.
    std::vector<quillary::DatabaseChanges> classify(quillary::CoreDatabase &database,
                                                    const QDateTime &after = QDateTime())
    {
        database.processRemoteChanges();
        auto receiver = std::move(database.onSnippetsChanged);
        database.onSnippetsChanged = nullptr;
        queue.runPending();
        batches.clear();
        database.onSnippetsChanged = std::move(receiver);
        const auto context = database.persistentContainer().newBackgroundContext();
        context->performAndWait(
            [&] { database.collectChanges(context->historyTransactions(after), *context); });
        queue.runPending();
        return batches;
    }

    // Every batch received so far, merged into one.
    quillary::DatabaseChanges collected() const
    {
        quillary::DatabaseChanges all;
        for (const quillary::DatabaseChanges &batch : batches) {
            all.inserts.unite(batch.inserts);
            all.updates.unite(batch.updates);
            all.deletions.unite(batch.deletions);
        }
        return all;
    }

    static quillary::DbSnippet insert(platform::ManagedObjectContext &context,
                                      const quillary::CoreDatabase &database,
                                      const quillary::SnippetEntity &entity,
                                      const QString &store = QString())
    {
        quillary::DbSnippet record = entity.makeDbSnippet(context);
        context.assign(record.object(), store.isEmpty() ? database.cloudStore()->name() : store);
        return record;
    }

    static bool logged(const QString &message)
    {
        for (const quillary::LogEntry &entry : quillary::DebugLogStore::shared().entries()) {
            if (entry.message == message) {
                return true;
            }
        }
        return false;
    }

    testsupport::TempContainer container;
    quillary::ManualDispatchQueue queue;
    platform::NotificationCenter center;
    bool active = false;
    std::vector<quillary::DatabaseChanges> batches;
};

} // namespace storetest
