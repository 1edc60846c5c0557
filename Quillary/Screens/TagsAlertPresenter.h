#pragma once

#include "Platform/UI/ViewController.h"

#include <QPointer>

#include <memory>

namespace platform {
class Window;
}

namespace quillary {

// The controller an alert of the tag screens is shown over: the one given, else the app's root
// controller (or the last one it presents), else the key window's last presented controller, else
// an empty window of its own that lives as long as this object, so that an error is never dropped
// for want of a screen.
class TagsAlertPresenter
{
public:
    explicit TagsAlertPresenter(platform::ViewController *preferred);
    ~TagsAlertPresenter();
    TagsAlertPresenter(const TagsAlertPresenter &) = delete;
    TagsAlertPresenter &operator=(const TagsAlertPresenter &) = delete;

    platform::ViewController *controller() const { return m_controller; }
    // True when no screen could take the alert and the stand-in window shows it.
    bool isStandIn() const { return m_window != nullptr; }

private:
    std::unique_ptr<platform::Window> m_window;
    QPointer<platform::ViewController> m_controller;
};

} // namespace quillary
