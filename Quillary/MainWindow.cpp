#include "Quillary/MainWindow.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

void setUpMainWindow(platform::Window &window)
{
    window.setWindowTitle(QStringLiteral("Quillary"));
    auto *home = new platform::ViewController;
    home->setObjectName(QStringLiteral("homeController"));
    home->setTitle(QStringLiteral("Quillary"));
    auto *layout = new QVBoxLayout(home);
    auto *label = new QLabel(QStringLiteral("Quillary"), home);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window.setRootViewController(new platform::NavigationController(home));
    window.resize(900, 600);
}

} // namespace quillary
