#include "Quillary/Foundation/KeyWindow.h"

#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace quillary {

platform::Window *keyWindow()
{
    return platform::Window::keyWindow();
}

platform::ViewController *keyWindowRootController()
{
    platform::Window *window = keyWindow();
    return window ? window->rootViewController() : nullptr;
}

platform::ViewController *keyWindowTopMostController()
{
    platform::Window *window = keyWindow();
    return window ? window->topMostViewController() : nullptr;
}

} // namespace quillary
