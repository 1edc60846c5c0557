#pragma once

namespace quillary {

struct SnippetEntity;

// The one question the store asks of the cloud sharing service: may the current user change this
// snippet's record? The sharing service answers true where the store is not backed by the cloud,
// and when the question itself fails (after logging it).
class SharePermissionsProtocol
{
public:
    virtual ~SharePermissionsProtocol() = default;

    virtual bool canUpdate(const SnippetEntity &snippet) = 0;
};

} // namespace quillary
