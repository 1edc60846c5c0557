#pragma once

#include "Quillary/Foundation/AlertServiceProtocol.h"

namespace quillary {

// The app's alert service; it holds no state. Every operation is given its presenter and never
// looks one up, except performWithProgress, which hosts its overlay on the key window.
class AlertService final : public AlertServiceProtocol
{
public:
    static inline const QString notSetValue = QStringLiteral("#NOTSET#");
    static inline const QString cancelledValue = QStringLiteral("#CANCELLED#");

    AlertService() = default;

    QCoro::Task<QString> showAlert(platform::ViewController *presenter, QString message,
                                   QString informativeText, QStringList buttons) override;
    QCoro::Task<QString> askForTextInput(platform::ViewController *presenter, QString message,
                                         QString actionButton, QString initialValue,
                                         QString cancelValue,
                                         std::optional<KeyboardType> keyboardType,
                                         AutocapitalizationType autocapitalizationType) override;
    QCoro::Task<void> showErrorAlert(platform::ViewController *presenter, QString message,
                                     QString informativeText, std::exception_ptr error) override;
    QCoro::Task<void> showCloudUnreachableAlert(platform::ViewController *presenter) override;
    QCoro::Task<void> performWithProgress(QString title,
                                          std::function<QCoro::Task<void>()> action) override;

    // The description shown for an error: a QuillaryError's description, else what().
    static QString localizedDescription(std::exception_ptr error);
};

} // namespace quillary
