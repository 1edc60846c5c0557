/*
 * Supplies the collaboration tests with a real database and settings, and with fakes for whatever
 * would reach the cloud or the user. The fixture builds the real CollaborationMenuViewModel over
 * them, so a test sets answers in the fakes, runs the model and reads the recorded calls. The
 * share service and the container hold separate sharing states that are not kept in step for the
 * test. The model receives references to the fixture's members, so these have to outlive it.
 */
#pragma once

#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/UI/Completion.h"
#include "tests/support/ScriptedAlerts.h"
#include "tests/support/SnippetEntities.h"
#include "tests/support/SnippetSharesContainer.h"
#include "tests/support/TempContainer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace collaborationtest {

using ScriptedAlerts = testsupport::ScriptedAlerts;

// Builds a share as the current user "me" sees it, owned either by "me" or by "ann". myPermission
// has an effect only in a share owned by someone else, since an owner gets readWrite in any case.
inline platform::Share makeShare(const QString &zone, bool ownedByMe,
                                 platform::ShareParticipant::Permission myPermission
                                 = platform::ShareParticipant::Permission::readWrite)
{
    // A zone of one's own carries the platform's default owner name and not "me".
    platform::RecordZoneId zoneId {
        zone, ownedByMe ? platform::RecordZoneId::defaultOwnerName() : QStringLiteral("ann")};
    platform::Share share = platform::Share::forZone(zoneId);
    const platform::ShareParticipant owner {ownedByMe ? QStringLiteral("me")
                                                      : QStringLiteral("ann"),
                                            platform::ShareParticipant::Permission::readWrite,
                                            platform::ShareParticipant::Acceptance::accepted, true};
    share.owner = owner;
    // The owner is also the first participant. A share of one's own thus has one participant, and
    // a share of ann's has two, ann and then me.
    share.participants.push_back(owner);
    if (ownedByMe) {
        share.currentUserParticipant = owner;
        // Only a share of one's own gets an invitation token.
        share.invitationToken = QStringLiteral("Abcdefghijklmnopqrstuvwxyz012345");
    } else {
        const platform::ShareParticipant me {QStringLiteral("me"), myPermission,
                                             platform::ShareParticipant::Acceptance::accepted,
                                             false};
        share.currentUserParticipant = me;
        share.participants.push_back(me);
    }
    return share;
}

// The share service's answers, set per test, and every call it got.
class FakeShareService : public quillary::CloudKitShareServiceProtocol
{
public:
    explicit FakeShareService(quillary::CoreDatabase &database)
        : m_database(database)
    { }

    // Snippet id -> the share that holds it.
    std::map<QString, platform::Share> shareOf;
    // Kept apart from shareOf, so a test can have a shared snippet whose title is unknown.
    std::map<QString, QString> titleOf;
    // Ownership is answered from this set and not from the share in shareOf. A test that wants an
    // owner has to insert the id here as well.
    QSet<QString> owned;
    // One set decides both canUpdate and canDelete. A snippet that is not listed may be changed
    // and deleted.
    QSet<QString> readOnly;
    std::vector<platform::Share> allShares;
    // How many blank records sharedRecords() returns. No value gives an empty list, the same as 0.
    std::optional<std::size_t> recordsInShare = 1;
    // Fail the next call of that operation with this text.
    std::map<QString, QString> failures;

    // An operation is recorded before its scripted failure is thrown, so failed calls are counted
    // too. Assigning {} to calls starts the record afresh.
    struct Calls
    {
        std::vector<std::pair<QStringList, QString>> created;
        std::vector<std::pair<QStringList, QString>> added; // ids, zone
        std::vector<std::pair<QString, QString>> renamed;
        std::vector<std::tuple<QString, bool, std::optional<QString>>> deleted; // zone, copies,
                                                                                // store
        std::vector<QString> recreated;
        int refreshedTitles = 0;
        int countedRecords = 0;
    } calls;
    // What refreshShareTitles stores: zone name -> title.
    std::optional<std::map<QString, QString>> titlesAfterRefresh;
    // Null until the fixture sets it. refreshShareTitles() writes no titles while it is null.
    quillary::SettingsRepositoryProtocol *settings = nullptr;

    quillary::CoreDatabase &coreDatabase() const override { return m_database; }
    quillary::SettingsRepositoryProtocol *settingsRepository() const override { return settings; }

    QCoro::Task<std::optional<platform::Share>>
    createShare(std::vector<quillary::DbSnippet> records, QString title) override
    {
        QStringList ids;
        for (const auto &record : records) {
            // A record without an id is listed as an empty string, so the list keeps one item for
            // each record.
            ids.append(record.id().value_or(QString()));
        }
        calls.created.push_back({ids, title});
        // Thrown inside a coroutine, the exception is kept in the task and reaches the caller when
        // the task is awaited.
        failIfAsked(QStringLiteral("createShare"));
        // The zone is "new-zone" whatever was asked for. The title is found in the recorded call
        // and not in the returned share.
        co_return makeShare(QStringLiteral("new-zone"), true);
    }
    QCoro::Task<void> addSnippets(std::vector<quillary::SnippetEntity> snippets,
                                  platform::Share share) override
    {
        calls.added.push_back({ids(snippets), share.zoneId().zoneName});
        failIfAsked(QStringLiteral("addSnippets"));
        co_return;
    }
    std::optional<platform::Share> share(const quillary::SnippetEntity &snippet) override
    {
        const auto found = shareOf.find(snippet.id);
        if (found == shareOf.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    std::optional<QString> shareTitle(const quillary::SnippetEntity &snippet) override
    {
        const auto found = titleOf.find(snippet.id);
        if (found == titleOf.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    QCoro::Task<std::vector<platform::Share>> fetchShares() override
    {
        failIfAsked(QStringLiteral("fetchShares"));
        // A copy: QCoro moves from a non-const lvalue handed to co_return.
        const std::vector<platform::Share> answer = allShares;
        co_return answer;
    }
    QCoro::Task<void> refreshShareTitles() override
    {
        ++calls.refreshedTitles;
        failIfAsked(QStringLiteral("refreshShareTitles"));
        // By default a refresh changes no settings and is just counted. A test that wants new
        // titles has to provide them beforehand.
        if (titlesAfterRefresh && settings) {
            settings->setCreatedCloudKitShares(*titlesAfterRefresh);
        }
        co_return;
    }
    QCoro::Task<std::vector<platform::Record>>
    sharedRecords(quillary::SnippetEntity snippet) override
    {
        Q_UNUSED(snippet)
        ++calls.countedRecords;
        failIfAsked(QStringLiteral("sharedRecords"));
        co_return std::vector<platform::Record>(recordsInShare.value_or(0));
    }
    QCoro::Task<void> renameShare(quillary::SnippetEntity snippet, QString title) override
    {
        calls.renamed.push_back({snippet.id, title});
        failIfAsked(QStringLiteral("renameShare"));
        co_return;
    }
    QCoro::Task<void> acceptInvitation(platform::ShareMetadata,
                                       std::optional<platform::PersistentStore>) override
    {
        co_return;
    }
    QCoro::Task<void> deleteShare(platform::Share share, bool recreateRecords,
                                  std::optional<platform::PersistentStore> store) override
    {
        // The store is noted by its name, which makes the tuples easy to compare. No store stays
        // an empty optional.
        calls.deleted.push_back({share.zoneId().zoneName, recreateRecords,
                                 store ? std::optional<QString>(store->name()) : std::nullopt});
        failIfAsked(QStringLiteral("deleteShare"));
        co_return;
    }
    QCoro::Task<void> deleteAllShares() override { co_return; }
    bool isOwner(const quillary::SnippetEntity &snippet) override
    {
        return owned.contains(snippet.id);
    }
    bool canUpdate(const quillary::SnippetEntity &snippet) override
    {
        return !readOnly.contains(snippet.id);
    }
    bool canDelete(const quillary::SnippetEntity &snippet) override
    {
        return !readOnly.contains(snippet.id);
    }
    bool isShared(const quillary::SnippetEntity &snippet) override
    {
        return shareOf.contains(snippet.id);
    }
    QCoro::Task<std::optional<quillary::DbSnippet>>
    recreateRecord(quillary::SnippetEntity snippet,
                   std::optional<platform::PersistentStore> store) override
    {
        // EXPECT is used because ASSERT contains a plain return, which is not allowed in a
        // coroutine.
        EXPECT_FALSE(store.has_value());
        calls.recreated.push_back(snippet.id);
        failIfAsked(QStringLiteral("recreateRecord"));
        // No record is made, so the list of recreated ids is what a test can look at.
        co_return std::nullopt;
    }
    QCoro::Task<quillary::CloudSnippetProbeResult> cloudSnippetProbe() override
    {
        co_return quillary::CloudSnippetProbeResult::success(std::nullopt);
    }

    static QStringList ids(const std::vector<quillary::SnippetEntity> &snippets)
    {
        QStringList result;
        for (const auto &snippet : snippets) {
            result.append(snippet.id);
        }
        return result;
    }

private:
    void failIfAsked(const QString &operation)
    {
        const auto found = failures.find(operation);
        if (found != failures.end()) {
            // The text is copied first because erasing the entry destroys it. Erasing before the
            // throw makes the failure happen once: with "deleteShare" set, the first deletion
            // throws and a second one succeeds.
            const QString text = found->second;
            failures.erase(found);
            throw std::runtime_error(text.toStdString());
        }
    }

    quillary::CoreDatabase &m_database;
};

// The mirroring's sharing side: whether the library is mirrored, which records are shared (by
// snippet id) and the saves of changed shares.
class FakeContainer : public testsupport::SnippetSharesContainer
{
public:
    using SnippetSharesContainer::SnippetSharesContainer;

    QSet<QString> sharedIds;
    // Holds the successful saves alone, as a scripted failure throws before anything is added.
    std::vector<platform::Share> persisted;
    std::optional<QString> persistFailure;

    QCoro::Task<platform::Share> persistUpdatedShare(platform::Share share,
                                                     platform::PersistentStore store) override
    {
        // A changed share must be saved in the cloud store, so a save into another store fails the
        // test but still goes on.
        EXPECT_EQ(store.name(), quillary::CoreDatabase::cloudStoreName());
        if (persistFailure) {
            const QString text = *persistFailure;
            // Cleared before the throw, so a single save fails and a repeated one goes through.
            persistFailure.reset();
            throw std::runtime_error(text.toStdString());
        }
        persisted.push_back(share);
        // The number is the count after the push: the first save returns "tag-1", the second
        // "tag-2". The copy in persisted was taken before this line and keeps the tag the caller
        // sent.
        share.record.setChangeTag(QStringLiteral("tag-%1").arg(persisted.size()));
        co_return share;
    }

protected:
    std::optional<platform::Share> shareOfSnippet(const QString &snippetId) const override
    {
        if (!sharedIds.contains(snippetId)) {
            return std::nullopt;
        }
        // Merely having a share marks the snippet as shared. The zone is the same for all ids, so
        // a test that cares about zones sets them in the share service.
        return makeShare(QStringLiteral("zone"), true);
    }
};

// A snippet without tags, in the collection when one is given.
inline quillary::SnippetEntity makeSnippet(const QString &id, const QString &name,
                                           std::optional<QString> collection = std::nullopt)
{
    return testsupport::makeSnippet(id, name, std::nullopt, std::move(collection));
}

// A real library in a temporary folder, the model over fakes of the share service, the
// mirroring's sharing side, the alerts and the reachability, and the debug log kept.
class CollaborationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log store is shared by the whole process, so it is set up and emptied here.
        // Otherwise logged() could find a message from an earlier test.
        quillary::DebugLogStore::shared().setDiagnoseStorage({}, {});
        quillary::DebugLogStore::shared().setDiagnose(true);
        quillary::DebugLogStore::shared().clear();
        quillary::CoreDatabase::Environment environment;
        environment.queue = &queue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return true; };
        database = std::make_unique<quillary::CoreDatabase>(environment);
        database->onSnippetsChanged = [this](const quillary::DatabaseChanges &changes) {
            // A change notice without any changes is counted as a full reload, and a notice that
            // lists changes adds nothing.
            fullReloads += changes.isEmpty() ? 1 : 0;
        };
        shareService = std::make_unique<FakeShareService>(*database);
        shareService->settings = &settings;
        container = std::make_unique<FakeContainer>(*database);
        // Built last, because the services hand it the share service, the container and the
        // database by reference.
        model = std::make_shared<quillary::CollaborationMenuViewModel>(
            quillary::CollaborationMenuViewModel::Services {
                *shareService,
                *container,
                *database,
                settings,
                alerts,
                [this]() -> QCoro::Task<bool> {
                    // Counted before the gate, so a test can see that a check has begun while it
                    // is still waiting.
                    ++reachabilityChecks;
                    if (reachabilityGate) {
                        // The coroutine waits on its own copy, so the test may reset the field in
                        // the meantime. While a gate is set its result is the answer, and the
                        // field reachable is not consulted.
                        const platform::Completion<bool> gate = *reachabilityGate;
                        co_return co_await gate;
                    }
                    co_return reachable;
                },
                [this] { return host; },
                {},
                [this](int milliseconds) -> QCoro::Task<void> {
                    // Returns at once and notes the length, so tests can check the pauses without
                    // waiting for them.
                    sleeps.push_back(milliseconds);
                    co_return;
                }});
    }

    void TearDown() override { quillary::DebugLogStore::shared().setDiagnose(false); }

    void store(const std::vector<quillary::SnippetEntity> &snippets)
    {
        for (const auto &snippet : snippets) {
            const quillary::DbSnippet record = snippet.makeDbSnippet(database->viewContext());
            // Puts the new record into the cloud store before the save below, which writes all the
            // snippets together.
            database->viewContext().assign(record.object(), database->cloudStore()->name());
        }
        database->viewContext().save();
    }

    static bool logged(const QString &message)
    {
        for (const quillary::LogEntry &entry : quillary::DebugLogStore::shared().entries()) {
            // The whole message has to match, so an expected text must include the reason at its
            // end.
            if (entry.message == message) {
                return true;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order of declaration. The folder is declared first so that
    // it outlives the database, and the model comes after the fakes it refers to so that it goes
    // before them.
    testsupport::TempContainer folders;
    quillary::ManualDispatchQueue queue;
    platform::NotificationCenter center;
    std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::inMemory();
    quillary::SettingsRepository settings {defaults};
    std::unique_ptr<quillary::CoreDatabase> database;
    std::unique_ptr<FakeShareService> shareService;
    std::unique_ptr<FakeContainer> container;
    ScriptedAlerts alerts;
    std::shared_ptr<quillary::CollaborationMenuViewModel> model;
    // The answer of the reachability check while no gate is set.
    bool reachable = true;
    int reachabilityChecks = 0;
    // While set, the reachability check waits until the test completes it.
    std::optional<platform::Completion<bool>> reachabilityGate;
    int fullReloads = 0;
    std::vector<int> sleeps;
    platform::ViewController *host = nullptr;
};

} // namespace collaborationtest
