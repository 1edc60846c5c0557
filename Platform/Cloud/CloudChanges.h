#pragma once

#include "Platform/Cloud/CloudRecord.h"

#include <QString>

#include <optional>
#include <vector>

namespace platform {

// Where a device stands in a zone's changes: the zone's server identity (a zone deleted and made
// again is another) and the number of the last change seen. Stored by callers as its text.
struct ZoneChangeToken
{
    qint64 zone = 0;
    qint64 change = 0;

    QString toString() const;
    static std::optional<ZoneChangeToken> fromString(const QString &text);
    bool operator==(const ZoneChangeToken &) const = default;
};

struct ZoneChanges
{
    std::vector<Record> changed; // in the order of their changes, each once
    std::vector<RecordId> deleted;
    ZoneChangeToken token; // to ask for what follows
    bool moreComing = false;
};

// The feed of zones of one database.
struct ZoneEvent
{
    enum class Kind { created = 1, deleted = 2, shared = 3, accepted = 4, left = 5 };

    RecordZoneId zoneId;
    Kind kind = Kind::created;
    bool operator==(const ZoneEvent &) const = default;
};

struct DatabaseChanges
{
    std::vector<ZoneEvent> events;
    qint64 token = 0;
    bool moreComing = false;
};

} // namespace platform
