/*
 * Puts a persistent container, a cloud connection and the mirroring between them together in the
 * test's own process, so that tests can reach all three directly. A typical run inserts a note,
 * calls exportNow() on one device and importNow() on another, and then fetches from the main
 * context. Mirroring events gather in one list from the moment the stores are loaded. The
 * constructor starts no engine.
 */
#pragma once

#include "CloudTestSupport.h"
#include "MirroringModel.h"

#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Persistence/CloudMirroringEvent.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistentContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace mirroringtest {

using namespace platform;

// One instance of the app: an app-group folder with its stores, a cloud account and the
// mirroring between them. Two devices of one user share the account; two users have two.
struct Device
{
    // Without a path the device lives in its own temporary folder, which disappears with it. A
    // path given by the caller lets it open stores that an earlier container left there.
    Device(const QByteArray &connection, QString folderPath = {})
        : folder(folderPath.isEmpty() ? temporary.path() : folderPath)
    {
        store = std::make_unique<PersistentContainer>(model(), stores(folder));
        cloud = std::make_shared<CloudContainer>(connection);
        mirroring = std::make_unique<CloudMirroringContainer>(*store, cloud, options(folder));
        // The hooks are in place before the stores load, and the observer is added afterwards, so
        // the list holds only events that arrive after loading.
        store->setCloudHooks(mirroring->hooks());
        store->loadStores();
        eventObserver = store->addMirroringEventObserver(
            [this](const CloudMirroringEvent &event) { events.push_back(event); });
    }
    // The observer captures this object, so it has to go before the members it writes to are
    // destroyed.
    ~Device() { store->removeMirroringEventObserver(eventObserver); }

    // Blocks until the work ends and then delivers posted events, so the event list is complete
    // when the caller reads it.
    bool exportNow() { return delivered(platform::waitFor(mirroring->exportNow())); }
    bool importNow() { return delivered(platform::waitFor(mirroring->importNow())); }
    // The events of the work reach the observers through the event loop, possibly after the
    // work's own end.
    static bool delivered(bool result)
    {
        QCoreApplication::sendPostedEvents();
        return result;
    }
    // If the export fails, the import is not tried.
    bool sync() { return exportNow() && importNow(); }

    ManagedObjectContext &context() { return store->mainContext(); }

    ManagedObjectPtr insert(const QString &id, const QString &text,
                            const QString &storeName = QStringLiteral("cloud"))
    {
        ManagedObjectPtr note = context().insertObject(QStringLiteral("Note"));
        // The store is chosen before the save that writes the object.
        context().assign(note, storeName);
        note->setValue(QStringLiteral("id"), id);
        note->setValue(QStringLiteral("text"), text);
        context().save();
        return note;
    }

    std::vector<ManagedObjectPtr> notes(const QString &storeName = {})
    {
        // Sorted by id in ascending order, so tests may rely on positions. An empty store name
        // searches all stores.
        FetchRequest request(QStringLiteral("Note"), std::nullopt, {{QStringLiteral("id"), true}});
        if (!storeName.isEmpty()) {
            request.affectedStores = {storeName};
        }
        return context().fetch(request);
    }

    ManagedObjectPtr note(const QString &id)
    {
        FetchRequest request(QStringLiteral("Note"), Predicate::equal(QStringLiteral("id"), id));
        const std::vector<ManagedObjectPtr> found = context().fetch(request);
        // Null means none or more than one, so a duplicate also fails a test that expects the
        // note.
        return found.size() == 1 ? found.front() : nullptr;
    }

    // Export events that ended with an error.
    QStringList exportProblems() const
    {
        QStringList problems;
        for (const CloudMirroringEvent &event : events) {
            // An event without an end date marks work that has only started and has no outcome
            // yet, so it is not a problem.
            if (event.type == CloudMirroringEvent::Type::Export && event.endDate
                && !event.succeeded) {
                problems << event.errorMessage;
            }
        }
        return problems;
    }

    // The order of these members matters. The folder is initialised from the temporary directory,
    // which must exist first, and destruction runs backwards, so the mirroring goes before the
    // cloud and the store it was built on.
    QTemporaryDir temporary;
    QString folder;
    std::unique_ptr<PersistentContainer> store;
    std::shared_ptr<CloudContainer> cloud;
    std::unique_ptr<CloudMirroringContainer> mirroring;
    PersistentContainer::ObserverId eventObserver = 0;
    std::vector<CloudMirroringEvent> events;
};

} // namespace mirroringtest
