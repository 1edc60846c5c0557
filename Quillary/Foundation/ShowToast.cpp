/*
 * Picks the toast's colours from the current appearance and shows it in the window of the key
 * window's root controller. The look is read once per call, before the toast is shown.
 */
#include "Quillary/Foundation/ShowToast.h"

#include "Quillary/Foundation/KeyWindow.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Toast.h"
#include "Platform/UI/ViewController.h"

#include <cmath>

namespace quillary {

QPointer<platform::Toast> showToast(const QString &message, double duration)
{
    platform::ViewController *root = keyWindowRootController();
    if (!root) {
        return nullptr;
    }
    const bool dark = platform::Appearance::shared().isDark();
    platform::Toast::Look look;
    look.background = dark ? QColor(Qt::black) : QColor(Qt::white);
    look.text = dark ? QColor(Qt::white) : QColor(Qt::black);
    look.opacity = 0.6;
    look.cornerRadius = 15;
    // Seconds become whole milliseconds, rounded rather than cut: 1.5 gives 1500. A negative
    // duration counts as 0.
    const int milliseconds = static_cast<int>(std::lround(qMax(0.0, duration) * 1000.0));
    return platform::Toast::show(root->window(), message, milliseconds, look);
}

} // namespace quillary
