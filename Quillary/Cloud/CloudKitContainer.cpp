#include "Quillary/Cloud/CloudKitContainer.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QCoreApplication>

namespace quillary {

QString cloudContainerIdentifier()
{
    return QStringLiteral("iCloud.renvaldor.quillary");
}

platform::CloudContainer &cloudContainer()
{
    // The account belongs to the installation, so the share entry reads the app's setting too.
    static platform::CloudContainer *const container = [] {
        const auto settings = platform::UserDefaults::standard(QStringLiteral("quillary"));
        auto *made = new platform::CloudContainer(
            platform::CloudContainer::configuredConnectionString(settings.get()));
        // Its notifications are delivered on the main thread, whichever thread asked first.
        if (QCoreApplication *application = QCoreApplication::instance()) {
            made->moveToThread(application->thread());
        }
        return made;
    }();
    return *container;
}

} // namespace quillary
