/*
 * Builds the share record of a zone in memory; nothing is sent.
 */
#include "Platform/Cloud/CloudShare.h"

namespace platform {

Share Share::forZone(const RecordZoneId &zone)
{
    Share share;
    share.record = Record(recordType(), RecordId {recordName(), zone});
    return share;
}

} // namespace platform
