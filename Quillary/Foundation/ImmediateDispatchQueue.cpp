#include "Quillary/Foundation/ImmediateDispatchQueue.h"

namespace quillary {

void ImmediateDispatchQueue::async(Work work)
{
    work();
}

void ImmediateDispatchQueue::asyncAfter(std::chrono::milliseconds, Work work)
{
    work();
}

} // namespace quillary
