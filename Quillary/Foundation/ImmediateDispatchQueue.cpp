#include "Quillary/Foundation/ImmediateDispatchQueue.h"

#include "Quillary/Foundation/SystemDispatchGroup.h"

namespace quillary {

std::shared_ptr<DispatchGroupProtocol> ImmediateDispatchQueue::makeGroup()
{
    return std::make_shared<SystemDispatchGroup>();
}

void ImmediateDispatchQueue::async(Work work)
{
    work();
}

void ImmediateDispatchQueue::asyncAfter(std::chrono::milliseconds, Work work)
{
    work();
}

} // namespace quillary
