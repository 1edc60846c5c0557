#pragma once

#include "Quillary/Store/SharePermissionsProtocol.h"

namespace quillary {

// What the after-use update asks of the cloud sharing service: whether the user may change the
// snippet's record, and whether the snippet is in a share at all.
class SnippetShareStateProtocol : public SharePermissionsProtocol
{
public:
    virtual bool isShared(const SnippetEntity &snippet) = 0;
};

} // namespace quillary
