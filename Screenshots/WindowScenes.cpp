/*
 * Pictures the whole main window, filled by the same setup function the program offers for it, at
 * 900 by 600 and with no prepare step.
 */
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Quillary/MainWindow.h"
#include "Screenshots/ScreenRegistry.h"

namespace {

void registerWindowScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("window"),
                  QSize(900, 600),
                  [] {
                      auto window = std::make_unique<platform::Window>();
                      quillary::setUpMainWindow(*window);
                      return std::unique_ptr<QWidget>(std::move(window));
                  },
                  {}});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerWindowScenes)
