/*
 * Hands out a new system dispatch group on each call, independent of the queue.
 */
#include "Quillary/Foundation/TestDispatchQueue.h"

#include "Quillary/Foundation/SystemDispatchGroup.h"

namespace quillary {

std::shared_ptr<DispatchGroupProtocol> TestDispatchQueue::makeGroup()
{
    return std::make_shared<SystemDispatchGroup>();
}

} // namespace quillary
