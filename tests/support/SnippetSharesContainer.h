#pragma once

#include "Quillary/Cloud/CloudSharingContainerProtocol.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DbSnippet.h"

#include "Platform/Persistence/ManagedObjectContext.h"

#include <map>
#include <optional>
#include <vector>

namespace testsupport {

// The mirroring's sharing side as the tests and the screenshots stand it in: a record is in the
// share its snippet's id names (shareOfSnippet), a changed share comes back as saved, and
// accepting, purging and every permission question pass without doing anything.
class SnippetSharesContainer : public quillary::CloudSharingContainerProtocol
{
public:
    explicit SnippetSharesContainer(quillary::CoreDatabase &database)
        : m_database(database)
    { }

    bool cloudBacked = true;

    bool isCloudBacked() const override { return cloudBacked; }
    QCoro::Task<platform::Share> shareObjects(std::vector<platform::ObjectId>,
                                              std::optional<platform::Share> into) override
    {
        co_return into.value_or(platform::Share());
    }
    QCoro::Task<std::vector<platform::Share>> fetchShares(platform::PersistentStore) override
    {
        co_return std::vector<platform::Share> {};
    }
    std::map<platform::ObjectId, platform::Share>
    fetchShares(const std::vector<platform::ObjectId> &matching) override
    {
        std::map<platform::ObjectId, platform::Share> answer;
        for (const platform::ObjectId &id : matching) {
            const auto object = m_database.viewContext().existingObject(id);
            if (!object) {
                continue;
            }
            const quillary::DbSnippet record(object);
            if (const auto share = shareOfSnippet(record.id().value_or(QString()))) {
                answer.emplace(id, *share);
            }
        }
        return answer;
    }
    QCoro::Task<platform::Share> persistUpdatedShare(platform::Share share,
                                                     platform::PersistentStore) override
    {
        co_return share;
    }
    QCoro::Task<void> acceptShareInvitations(std::vector<platform::ShareMetadata>,
                                             platform::PersistentStore) override
    {
        co_return;
    }
    QCoro::Task<void> purgeObjectsAndRecords(platform::RecordZoneId,
                                             platform::PersistentStore) override
    {
        co_return;
    }
    bool canUpdateRecord(const platform::ObjectId &) override { return true; }
    bool canDeleteRecord(const platform::ObjectId &) override { return true; }

protected:
    // The share that holds the snippet of that id; none when it is in none.
    virtual std::optional<platform::Share> shareOfSnippet(const QString &snippetId) const = 0;

private:
    quillary::CoreDatabase &m_database;
};

} // namespace testsupport
