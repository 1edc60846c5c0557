#pragma once

#include <QString>

namespace platform {

// One sort key. Text compares by Unicode code point (SQLite's binary collation of UTF-8); null is
// the smallest value, so it comes first ascending and last descending.
struct SortDescriptor
{
    SortDescriptor(QString key, bool isAscending = true)
        : attribute(std::move(key))
        , ascending(isAscending)
    { }

    QString attribute;
    bool ascending = true;
};

} // namespace platform
