#include "Quillary/Foundation/ExtendedHostingController.h"

#include "Platform/UI/NavigationItem.h"

#include <QVBoxLayout>

namespace quillary {

ExtendedHostingController::ExtendedHostingController(
    QWidget *rootView, std::weak_ptr<ViewControllerEventsObserving> observer, bool hidesBackButton)
    : m_rootView(rootView)
    , m_observer(std::move(observer))
    , m_hidesBackButton(hidesBackButton)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (rootView) {
        layout->addWidget(rootView);
    }
}

void ExtendedHostingController::viewDidLoad()
{
    ViewController::viewDidLoad();
    navigationItem()->setHidesBackButton(false);
    if (auto observer = m_observer.lock()) {
        observer->viewDidLoad();
    }
}

void ExtendedHostingController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (auto observer = m_observer.lock()) {
        observer->viewWillAppear();
    }
}

void ExtendedHostingController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (auto observer = m_observer.lock()) {
        observer->viewDidAppear();
    }
}

void ExtendedHostingController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (auto observer = m_observer.lock()) {
        observer->viewWillDisappear();
    }
}

void ExtendedHostingController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (auto observer = m_observer.lock()) {
        observer->viewDidDisappear();
    }
}

} // namespace quillary
