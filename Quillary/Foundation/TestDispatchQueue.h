#pragma once

#include "Quillary/Foundation/DispatchQueueProtocol.h"

namespace quillary {

// The base of the queues for tests of services: a queue that is its own main and global queue,
// so a service's whole flow stays on it, with real groups.
class TestDispatchQueue : public DispatchQueueProtocol
{
public:
    DispatchQueueProtocol &main() override { return *this; }
    DispatchQueueProtocol &global() override { return *this; }
    std::shared_ptr<DispatchGroupProtocol> makeGroup() override;
};

} // namespace quillary
