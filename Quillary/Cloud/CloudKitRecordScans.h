#pragma once

#include "Quillary/Cloud/CloudSnippetProbe.h"

#include "Platform/Cloud/CloudRecord.h"
#include "Platform/Cloud/CloudShare.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <set>
#include <vector>

namespace platform {
class CloudContainer;
}

namespace quillary {

// The few questions only the cloud records themselves answer. Reads only; every query asks for
// the fields it uses and nothing more. Log lines go to the category "cloud".

// The record type and fields the store's mirroring writes for a snippet.
struct CloudSnippetRecordKeys
{
    static QString recordType(); // "CD_DbSnippet"
    static QString id(); // "CD_id"
    static QString name(); // "CD_name"
    static QString lastUpdateAt(); // "CD_lastUpdateAt"
};

// Orders zone ids (by owner, then name) for maps and sets.
struct RecordZoneIdLess
{
    bool operator()(const platform::RecordZoneId &a, const platform::RecordZoneId &b) const;
};

// The share titles the server holds, and which zones it answered for: a zone whose query failed
// is neither titled nor untitled, so that a caller does not forget its title for a failure.
struct ShareTitles
{
    std::map<platform::RecordZoneId, QString, RecordZoneIdLess> titles;
    // The query of the private database (every own share) answered completely.
    bool privateDatabaseAnswered = false;
    // Zones of shares of others whose query answered completely.
    std::set<platform::RecordZoneId, RecordZoneIdLess> answeredSharedZones;

    // Whether the answer covers the share: own shares come with the private database.
    bool answered(const platform::Share &share) const;
};

// Whether the current user owns the share: its current-user participant is its owner (both
// absent counts as owned).
bool isOwnedByCurrentUser(const platform::Share &share);

// The "share_title" of every share record: one query of the private database over all its zones,
// and one of the shared database for each share the user does not own; all at once. Never throws;
// a failed query adds nothing. A title that is not text counts as absent.
QCoro::Task<ShareTitles> fetchTitles(platform::CloudContainer &container,
                                     std::vector<platform::Share> shares);

// Every snippet record of the zone (in the shared database or the private one), with "CD_id" and
// "CD_name", page after page. Records that failed alone are left out; the error of any page is
// thrown and nothing is answered.
QCoro::Task<std::vector<platform::Record>>
fetchSnippetRecords(platform::CloudContainer &container, platform::RecordZoneId zone, bool shared);

// The newest snippet record of the user's own mirroring zone ("CD_name" and "CD_lastUpdateAt"),
// or nothing when it holds none. Never throws. No server configured, or a mirroring zone that
// does not exist yet: success with nothing, since no cloud holds snippets of the user then.
QCoro::Task<CloudSnippetProbeResult> cloudSnippetProbe(platform::CloudContainer &container);

} // namespace quillary
