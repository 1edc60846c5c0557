/*
 * Sets up what a CloudKitShareService works on: a database in a temporary container, settings in
 * memory and a fake for the sharing calls. SetUp builds these; a test then stores snippets, fills
 * the fake's maps and calls make() for the service. The service gets the same fake and settings
 * objects that the test holds, so changes made after make() still reach it, and its effects can be
 * read from them. TearDown ends the service before the database it was given.
 */
#pragma once

#include "CloudFixture.h"
#include "FakeSharingContainer.h"

#include "Quillary/Cloud/CloudKitShareService.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "tests/support/TempContainer.h"

namespace cloudservicetest {

// A share service over a real store in a temporary container, with the mirroring's sharing calls
// faked and the cloud container given by the test (none: no server).
class ShareServiceTest : public LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        quillary::CoreDatabase::Environment environment;
        // The environment takes plain addresses of fixture members. They stay valid because the
        // database is destroyed in TearDown, while the queue and the center still live.
        environment.queue = &queue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return false; };
        database = std::make_unique<quillary::CoreDatabase>(environment);
        settings
            = std::make_shared<quillary::SettingsRepository>(platform::UserDefaults::inMemory());
        sharing = std::make_shared<FakeSharingContainer>();
    }

    void TearDown() override
    {
        service.reset();
        database.reset();
        LoggingTest::TearDown();
    }

    // The service; with remembered titles unless told otherwise.
    quillary::CloudKitShareService &make(platform::CloudContainer *cloud = nullptr,
                                         bool withSettings = true)
    {
        // A second call destroys the service made before, so a reference from an earlier make()
        // must not be used again. The database, the settings and the calls recorded by the fake
        // carry over.
        service = std::make_unique<quillary::CloudKitShareService>(
            *database, withSettings ? settings : nullptr,
            quillary::CloudKitShareService::Collaborators {sharing, cloud ? *cloud : noCloud});
        return *service;
    }

    // Builds the value only; nothing is in the database until store() is called. Each call makes a
    // new id, so a snippet that was never stored can serve as a missing one.
    quillary::SnippetEntity snippet(const QString &name)
    {
        quillary::SnippetEntity entity;
        entity.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        entity.name = name;
        entity.lowercasedName = name.toLower();
        entity.storedTemplate = QStringLiteral("Text of ") + name;
        entity.createdAt = entity.lastUpdateAt = QDateTime::currentDateTimeUtc();
        return entity;
    }

    // A stored record of the snippet, in the private cloud store unless another is named.
    quillary::DbSnippet store(const quillary::SnippetEntity &entity, const QString &storeName = {})
    {
        platform::ManagedObjectContext &context = database->viewContext();
        quillary::DbSnippet record = entity.makeDbSnippet(context);
        // Done before save(), so that the record is written to the named store from the start.
        context.assign(record.object(),
                       storeName.isEmpty() ? database->cloudStore()->name() : storeName);
        context.save();
        return record;
    }

    // The request names no store, so records of the id are found wherever they lie. That lets a
    // test see a duplicate left behind in another store; an unknown id gives an empty list.
    std::vector<quillary::DbSnippet> recordsWithId(const QString &id)
    {
        QVariantList ids;
        ids.append(id);
        platform::FetchRequest request = quillary::DbSnippet::fetchRequest();
        request.predicate = platform::Predicate::in(quillary::DbSnippet::Keys::id(), ids);
        std::vector<quillary::DbSnippet> records;
        for (auto &object : database->viewContext().fetch(request)) {
            records.emplace_back(std::move(object));
        }
        return records;
    }

    std::vector<quillary::DbSnippet> allRecords()
    {
        std::vector<quillary::DbSnippet> records;
        for (auto &object : database->viewContext().fetch(quillary::DbSnippet::fetchRequest())) {
            records.emplace_back(std::move(object));
        }
        return records;
    }

    // A share of someone else, held in the shared store, with the participants set.
    platform::Share othersShare(const QString &zoneName,
                                const QString &owner = QStringLiteral("ann"))
    {
        // Only builds the share. The test still has to enter it in the fake's sharesByStore or
        // objectShares.
        platform::Share share = platform::Share::forZone(platform::RecordZoneId {zoneName, owner});
        share.record.setChangeTag(QStringLiteral("their-tag"));
        platform::ShareParticipant ownerParticipant;
        ownerParticipant.userName = owner;
        ownerParticipant.isOwner = true;
        platform::ShareParticipant me;
        me.userName = QStringLiteral("me");
        me.permission = platform::ShareParticipant::Permission::readWrite;
        // Both participants are set because a share with neither counts as the user's own.
        share.owner = ownerParticipant;
        share.currentUserParticipant = me;
        return share;
    }

    // Members are destroyed in reverse order, so the service goes before the database, and both
    // before the queue, the center and the container.
    testsupport::TempContainer container;
    quillary::ManualDispatchQueue queue;
    platform::NotificationCenter center;
    platform::CloudContainer noCloud {std::nullopt};
    std::unique_ptr<quillary::CoreDatabase> database;
    std::shared_ptr<quillary::SettingsRepository> settings;
    std::shared_ptr<FakeSharingContainer> sharing;
    std::unique_ptr<quillary::CloudKitShareService> service;
};

} // namespace cloudservicetest
