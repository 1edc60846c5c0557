/*
 * Hashes a change over the same three fields its equality compares, so equal changes share one set
 * entry.
 */
#include "Quillary/Store/DatabaseChange.h"

#include <QHash>

namespace quillary {

size_t qHash(const DatabaseChange &change, size_t seed) noexcept
{
    seed = qHashMulti(seed, static_cast<int>(change.source), change.id);
    return change.cloudHash ? qHashMulti(seed, true, *change.cloudHash) : qHashMulti(seed, false);
}

} // namespace quillary
