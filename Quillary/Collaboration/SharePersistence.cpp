/*
 * Works out what changed between an edited share and the server's copy, and writes just those
 * differences. The stored share is fetched first as the baseline; one pass over the edited list
 * sets participants, one over the stored list removes them, then the records are compared, and a
 * last fetch supplies the result.
 */
#include "Quillary/Collaboration/SharePersistence.h"

#include "Quillary/Cloud/CloudSharingContainerProtocol.h"

#include "Platform/Cloud/CloudDatabase.h"

#include <algorithm>

namespace quillary {

namespace {

const platform::ShareParticipant *find(const std::vector<platform::ShareParticipant> &list,
                                       const QString &userName)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto &participant) {
        return participant.userName == userName;
    });
    return found == list.end() ? nullptr : &*found;
}

// Keeps the owner out of both passes, and makes an entry marked removed count like an absent one.
bool takesPart(const platform::ShareParticipant &participant)
{
    return !participant.isOwner
        && participant.acceptance != platform::ShareParticipant::Acceptance::removed;
}

} // namespace

QCoro::Task<platform::Share> persistShareAndParticipants(platform::CloudDatabase &privateDatabase,
                                                         CloudSharingContainerProtocol &container,
                                                         platform::PersistentStore store,
                                                         platform::Share changed)
{
    const platform::RecordZoneId zone = changed.zoneId();
    const platform::Share stored = co_await privateDatabase.fetchShare(zone);
    for (const platform::ShareParticipant &participant : changed.participants) {
        if (!takesPart(participant)) {
            continue;
        }
        const platform::ShareParticipant *before = find(stored.participants, participant.userName);
        // Someone stored as removed who takes part again is set even at the same permission; an
        // unchanged participant costs no request.
        if (!before || !takesPart(*before) || before->permission != participant.permission) {
            co_await privateDatabase.setParticipant(zone, participant.userName,
                                                    participant.permission);
        }
    }
    for (const platform::ShareParticipant &participant : stored.participants) {
        const platform::ShareParticipant *after = find(changed.participants, participant.userName);
        // Covers both an entry that vanished from the edited list and one still there but marked
        // removed.
        if (takesPart(participant) && (!after || !takesPart(*after))) {
            co_await privateDatabase.removeParticipant(zone, participant.userName);
        }
    }
    if (changed.record.fields() != stored.record.fields()) {
        co_await container.persistUpdatedShare(changed, store);
    }
    // Read again because stored predates the writes above.
    co_return co_await privateDatabase.fetchShare(zone);
}

} // namespace quillary
