#pragma once

#include "Quillary/Placeholders/PlaceholderProtocol.h"

#include <memory>
#include <vector>

namespace quillary {

using PlaceholderPrototype = std::shared_ptr<PlaceholderProtocol>;

// The one list of placeholder prototypes of the process: one object per kind, built on first use
// (thread-safe) and never changed. The resolver registers them; menus and chips look kinds up by
// `token()`. The order is not that of PlaceholderType.
const std::vector<PlaceholderPrototype> &placeholderPrototypes();

// The prototype whose token is the identifier, or none.
PlaceholderPrototype placeholderPrototype(const QString &token);

} // namespace quillary
