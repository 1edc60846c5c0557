/*
 * Converts a change source to its stored integer and back: 1 gives `remote`, while 2 or -1 gives
 * nothing instead of an invalid enum value.
 */
#include "Quillary/Store/DatabaseChangeSource.h"

namespace quillary::databaseChangeSource {

int toRaw(DatabaseChangeSource source)
{
    return static_cast<int>(source);
}

std::optional<DatabaseChangeSource> fromRaw(int raw)
{
    switch (raw) {
    case 0:
        return DatabaseChangeSource::app;
    case 1:
        return DatabaseChangeSource::remote;
    default:
        return std::nullopt;
    }
}

} // namespace quillary::databaseChangeSource
