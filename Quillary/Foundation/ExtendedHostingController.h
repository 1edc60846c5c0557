#pragma once

#include "Quillary/Foundation/ViewControllerEventsObserving.h"

#include "Platform/UI/ViewController.h"

#include <memory>

namespace quillary {

// Hosts a screen widget as a controller and forwards its life cycle to an observer that it does
// not keep alive: once the observer is gone, nothing is forwarded and the controller goes on.
class ExtendedHostingController : public platform::ViewController
{
    Q_OBJECT
public:
    ExtendedHostingController(QWidget *rootView,
                              std::weak_ptr<ViewControllerEventsObserving> observer,
                              bool hidesBackButton);

    QWidget *rootView() const { return m_rootView; }
    bool hidesBackButton() const { return m_hidesBackButton; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QWidget *m_rootView;
    std::weak_ptr<ViewControllerEventsObserving> m_observer;
    bool m_hidesBackButton;
};

} // namespace quillary
