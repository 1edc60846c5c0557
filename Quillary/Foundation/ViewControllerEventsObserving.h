#pragma once

namespace quillary {

// Told about a hosting controller's view life cycle, in this order of operations.
class ViewControllerEventsObserving
{
public:
    virtual ~ViewControllerEventsObserving() = default;
    virtual void viewDidLoad() = 0;
    virtual void viewWillAppear() = 0;
    virtual void viewDidAppear() = 0;
    virtual void viewWillDisappear() = 0;
    virtual void viewDidDisappear() = 0;
};

} // namespace quillary
