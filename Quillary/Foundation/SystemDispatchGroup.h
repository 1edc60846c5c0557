#pragma once

#include "Quillary/Foundation/DispatchGroupProtocol.h"

#include "Platform/Dispatch/DispatchGroup.h"

namespace quillary {

// A dispatch group of the platform, adopted as a DispatchGroupProtocol.
class SystemDispatchGroup final : public DispatchGroupProtocol
{
public:
    void enter() override;
    void leave() override;
    void wait() override;
    void notify(DispatchQueueProtocol &queue, Work work) override;

private:
    platform::DispatchGroup m_group;
};

} // namespace quillary
