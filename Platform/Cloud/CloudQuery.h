#pragma once

#include "Platform/Cloud/CloudError.h"
#include "Platform/Cloud/CloudRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

// Records of one type (the predicate is always true), sorted by at most one field; without a
// sort key in the order of zone and record name.
struct Query
{
    Query() = default;
    explicit Query(QString type, std::optional<QString> sort = std::nullopt, bool up = true)
        : recordType(std::move(type))
        , sortKey(std::move(sort))
        , ascending(up)
    { }

    QString recordType;
    std::optional<QString> sortKey;
    bool ascending = true;
};

// Where a query goes on: the position after the last record handed out (its sort value, zone and
// name), so records saved or deleted meanwhile neither repeat nor push others out.
struct QueryCursor
{
    Query query;
    std::optional<RecordZoneId> zone;
    std::optional<QStringList> desiredKeys;
    int resultsLimit = 0;
    QByteArray afterSortValue; // the server's JSON of the sort value
    qint64 afterZone = 0;
    QString afterName;
};

// One result of a query: the record, or the error of that record alone.
struct RecordResult
{
    RecordId id;
    std::optional<Record> record;
    std::optional<CloudError> error;
};

struct QueryResult
{
    std::vector<RecordResult> results;
    std::optional<QueryCursor> cursor; // more records follow
};

} // namespace platform
