#pragma once

#include <QPointer>
#include <QString>

namespace platform {
class Toast;
}

namespace quillary {

// Shows a short message over the key window's root controller for `duration` seconds; callers pass
// 1 after a copy and 1.5 after copying a deep link. Black at 0.6 in dark mode, white at 0.6 in
// light mode, corners of 15. Nothing is shown, and none returned, without a key window or root.
QPointer<platform::Toast> showToast(const QString &message, double duration);

} // namespace quillary
