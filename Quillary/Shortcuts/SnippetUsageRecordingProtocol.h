#pragma once

#include "Quillary/Store/SnippetEntity.h"

#include <optional>

namespace quillary {

// Records one use of a snippet that was just expanded (counters, last use, kinds that change
// after use). The filled-snippet provider implements it; it never throws and only logs.
class SnippetUsageRecordingProtocol
{
public:
    virtual ~SnippetUsageRecordingProtocol() = default;

    // Returns the record as the use found it in the store; its template holds the numbers this
    // use took (auto-incrementing ones), so the expansion is made from it. None when nothing was
    // recorded.
    virtual std::optional<SnippetEntity> updateSnippetAfterUse(const SnippetEntity &snippet) = 0;
};

} // namespace quillary
