#pragma once

#include "Platform/Cloud/CloudShare.h"
#include "Platform/Persistence/PersistentStore.h"

#include <qcoro/qcorotask.h>

namespace platform {
class CloudDatabase;
}

namespace quillary {

class CloudSharingContainerProtocol;

// Saves a share the owner changed in the sharing dialog: the participants it gained, lost or
// whose permission changed go to the server one by one (the server checks that the caller owns
// the share), a changed share record goes through the mirroring's persist in the store, and the
// answer is the share as the server has it now, participants and change tag included. Throws the
// server's error; participants saved before the failure stay saved, which the answer of the next
// save shows.
QCoro::Task<platform::Share> persistShareAndParticipants(platform::CloudDatabase &privateDatabase,
                                                         CloudSharingContainerProtocol &container,
                                                         platform::PersistentStore store,
                                                         platform::Share changed);

} // namespace quillary
