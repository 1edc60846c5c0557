#pragma once

#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SharePermissionsProtocol.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"
#include "Quillary/Store/TagsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "tests/support/ScriptedAlerts.h"
#include "tests/support/SnippetEntities.h"
#include "tests/support/TempContainer.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tagstest {

using ScriptedAlertService = testsupport::ScriptedAlerts;

// The sharing service's answer: the listed snippets are someone else's, shared read-only.
class ReadOnlySnippets : public quillary::SharePermissionsProtocol
{
public:
    bool canUpdate(const quillary::SnippetEntity &snippet) override
    {
        return !readOnly.contains(snippet.id);
    }
    QSet<QString> readOnly;
};

using testsupport::makeSnippet;

// A real library in a temporary folder with its snippets and tags repositories, the tags repository
// following the library's changes as in the app, and the debug log kept for the test.
class TagsFixture : public ::testing::Test
{
protected:
    void SetUp() override { freshLibrary(); }

    // Starts over with an empty library in a new folder, for tables of cases that each need one.
    void freshLibrary()
    {
        tags.reset();
        repository.reset();
        database.reset();
        changesets.clear();
        alerts = ScriptedAlertService();
        permissions->readOnly.clear();
        // The old folder goes first: each one points the environment at itself while it lives.
        container.reset();
        container = std::make_unique<testsupport::TempContainer>();
        sharedSettings = std::make_shared<quillary::SharedSettingsRepository>(
            platform::UserDefaults::inMemory());
        quillary::DebugLogStore::shared().setDiagnoseStorage({}, {});
        quillary::DebugLogStore::shared().setDiagnose(true);
        quillary::DebugLogStore::shared().clear();
        quillary::CoreDatabase::Environment environment;
        environment.queue = &queue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return true; };
        database = std::make_unique<quillary::CoreDatabase>(environment);
    }

    void TearDown() override
    {
        quillary::DebugLogStore::shared().setDiagnose(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Marks the record as written by a newer data model, which no write may change.
    void makeNewerModel(const QString &id)
    {
        platform::FetchRequest request = quillary::DbSnippet::fetchRequest();
        request.predicate = platform::Predicate::equal(quillary::DbSnippet::Keys::id(), id);
        quillary::DbSnippet(database->viewContext().fetch(request).front()).setModelVersion(2);
        database->viewContext().save();
    }

    // Opens the repositories over the library; stored tags are those no snippet carries.
    void openLibrary(const std::vector<quillary::SnippetEntity> &seed,
                     const QStringList &storedTags = {})
    {
        if (!storedTags.isEmpty()) {
            sharedSettings->setJSON(storedTags, quillary::SharedSettingsKeys::snippetTags());
        }
        repository = std::make_unique<quillary::SnippetsRepository>(*database, sharedSettings);
        if (!seed.empty()) {
            repository->insert(seed, true);
        }
        tags = std::make_unique<quillary::TagsRepository>(sharedSettings, *repository, permissions,
                                                          &center);
        tags->reloadTags(false);
        tags->subscribeToChanges();
        changesSubscription = repository->changesetPublisher().sink(
            [this](const quillary::DatabaseChanges &changes) { changesets.push_back(changes); });
    }

    std::optional<QStringList> storedTagsOf(const QString &id)
    {
        return repository->snippet(id).value().tags;
    }

    static bool logged(const QString &message)
    {
        for (const quillary::LogEntry &entry : quillary::DebugLogStore::shared().entries()) {
            if (entry.message.startsWith(message)
                && entry.level == quillary::AppLogger::LogLevel::error) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<testsupport::TempContainer> container;
    quillary::ManualDispatchQueue queue;
    platform::NotificationCenter center;
    std::shared_ptr<quillary::SharedSettingsRepository> sharedSettings;
    std::shared_ptr<ReadOnlySnippets> permissions = std::make_shared<ReadOnlySnippets>();
    std::unique_ptr<quillary::CoreDatabase> database;
    std::unique_ptr<quillary::SnippetsRepository> repository;
    std::unique_ptr<quillary::TagsRepository> tags;
    std::vector<quillary::DatabaseChanges> changesets;
    platform::Cancellable changesSubscription;
    ScriptedAlertService alerts;
};

} // namespace tagstest
