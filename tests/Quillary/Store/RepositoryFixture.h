/*
 * Gives repository tests a store, a repository over it and a record of what that repository
 * publishes. openStore() creates the database and saves the seed, and makeRepository() then builds
 * the repository and subscribes, so the seed is saved before anything listens. Tests that need to
 * act between the two steps call them separately; openRepository() runs both. Later calls to
 * save() go around the repository, and record() reads the outcome from the store.
 */
#pragma once

#include "StoreFixture.h"

#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Persistence/CloudHooks.h"
#include "tests/support/SnippetEntities.h"

namespace storetest {

// A store with a repository over it; the repository's changesets are collected in `changesets`.
class RepositoryFixture : public StoreFixture
{
protected:
    // Opens the store (with the given cloud answers) and saves the snippets into its cloud store.
    void openStore(const std::vector<quillary::SnippetEntity> &seed = {},
                   std::shared_ptr<platform::CloudHooks> hooks = nullptr)
    {
        quillary::CoreDatabase::Environment made = environment();
        made.cloudHooks = std::move(hooks);
        database = std::make_unique<quillary::CoreDatabase>(made);
        save(seed);
    }

    // Saves the snippets through the main context, as another screen of the app would.
    std::vector<quillary::DbSnippet> save(const std::vector<quillary::SnippetEntity> &snippets)
    {
        std::vector<quillary::DbSnippet> records;
        for (const quillary::SnippetEntity &snippet : snippets) {
            records.push_back(insert(database->viewContext(), *database, snippet));
        }
        // One save covers the whole list, so the snippets reach the store together. The returned
        // records are in the order of the input.
        database->viewContext().save();
        return records;
    }

    // Needs an open store, as it dereferences `database`.
    void makeRepository()
    {
        repository = std::make_unique<quillary::SnippetsRepository>(*database, sharedSettings);
        subscription = repository->changesetPublisher().sink(
            [this](const quillary::DatabaseChanges &changes) { changesets.push_back(changes); });
    }

    void openRepository(const std::vector<quillary::SnippetEntity> &seed = {},
                        std::shared_ptr<platform::CloudHooks> hooks = nullptr)
    {
        openStore(seed, std::move(hooks));
        makeRepository();
    }

    // The first record with the id, read afresh from the store.
    std::optional<quillary::DbSnippet> record(const QString &id)
    {
        return testsupport::storedSnippet(*database, id);
    }

    // Keeps the order of the list, so tests can check sorting.
    static QStringList ids(const std::vector<quillary::SnippetEntity> &snippets)
    {
        QStringList result;
        for (const quillary::SnippetEntity &snippet : snippets) {
            result.append(snippet.id);
        }
        return result;
    }

    // A set has no order, so the ids are sorted for comparison. On the way every change is also
    // checked to come from the app and to carry no cloud hash.
    static QStringList ids(const QSet<quillary::DatabaseChange> &changes)
    {
        QStringList result;
        for (const quillary::DatabaseChange &change : changes) {
            EXPECT_EQ(change.source, quillary::DatabaseChangeSource::app);
            EXPECT_FALSE(change.cloudHash.has_value());
            result.append(change.id);
        }
        result.sort();
        return result;
    }

    // The collection and tags are always overwritten, so leaving them out gives a snippet with
    // none. An empty tag list is not the same as no tags.
    static quillary::SnippetEntity snippet(const QString &id, const QString &name,
                                           std::optional<QString> collection = std::nullopt,
                                           std::optional<QStringList> tags = std::nullopt)
    {
        quillary::SnippetEntity made = makeSnippet(id, name);
        made.collection = std::move(collection);
        made.tags = std::move(tags);
        return made;
    }

    // Kept in memory and reachable by the test, which can so read or set raw values behind the
    // settings repository. It must be declared before `sharedSettings`, whose initializer uses it.
    std::shared_ptr<platform::UserDefaults> suite = platform::UserDefaults::inMemory();
    std::shared_ptr<quillary::SharedSettingsRepository> sharedSettings
        = std::make_shared<quillary::SharedSettingsRepository>(suite);
    std::unique_ptr<quillary::CoreDatabase> database;
    std::unique_ptr<quillary::SnippetsRepository> repository;
    std::vector<quillary::DatabaseChanges> changesets;
    // Declared last and so destroyed first, while the repository and the list that its callback
    // fills still exist.
    platform::Cancellable subscription;
};

} // namespace storetest
