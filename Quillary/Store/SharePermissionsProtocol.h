#pragma once

namespace quillary {

struct SnippetEntity;

// The one question the store asks of the cloud sharing service: may the current user change this
// snippet's record? The sharing service answers the server's permission where the store is backed
// by the cloud and true where it is not; a snippet without a record, or a question that fails,
// is refused (after logging it), so a failure never opens a shared record.
class SharePermissionsProtocol
{
public:
    virtual ~SharePermissionsProtocol() = default;

    virtual bool canUpdate(const SnippetEntity &snippet) = 0;
};

} // namespace quillary
