#pragma once

#include <QString>

namespace quillary {

// Every automation action reports its run, straight to the analytics SDK, as "Run" followed by
// its type name ("RunFindSnippetIntent"), with no parameters.
void logIntentRun(const QString &intentTypeName);

} // namespace quillary
