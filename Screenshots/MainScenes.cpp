#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Quillary/MainWindow.h"
#include "Screenshots/ScreenRegistry.h"

namespace {

// The app's own window over the seeded library: both columns on a wide window, the collections
// alone on a narrow one (the form a narrow window starts in).
std::unique_ptr<QWidget> mainWindow()
{
    auto window = std::make_unique<platform::Window>();
    quillary::setUpMainWindow(*window);
    return std::unique_ptr<QWidget>(std::move(window));
}

void registerMainScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("main-split"), QSize(1000, 640), mainWindow, {}});
    registry.add({QStringLiteral("main-single"), QSize(420, 700), mainWindow, {}});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerMainScenes)
