#pragma once

namespace quillary {

struct SnippetEntity;

// Records one use of a snippet that was just expanded (counters, last use, kinds that change
// after use). The filled-snippet provider implements it; it never throws and only logs.
class SnippetUsageRecordingProtocol
{
public:
    virtual ~SnippetUsageRecordingProtocol() = default;

    virtual void updateSnippetAfterUse(const SnippetEntity &snippet) = 0;
};

} // namespace quillary
