#pragma once

#include "Quillary/Cloud/ShareServiceProtocol.h"
#include "Quillary/Foundation/CloudConnectivityServiceProtocol.h"
#include "Quillary/Store/DatabaseChanges.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/CurrentValueSubject.h"
#include "Platform/Combine/Publisher.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class DispatchQueue;
class ViewController;
} // namespace platform

namespace quillary {

class AlertServiceProtocol;
class SettingsRepositoryProtocol;
struct SnippetEntity;

// The cloud layer's services as the app has them without it: there is no cloud account, nothing
// is shared, and the operations that need the server fail as an unreachable server does. They
// keep the interfaces the screens call, so the cloud layer replaces them one for one.

// The text of the failure every server operation reports here.
QString localCloudFailureText(); // "Could not connect to database"

// Private links work (they name a snippet of this library); public links need the server, so
// publishing and opening fail with an error alert, and withdrawing offers to forget the link.
class LocalShareService : public ShareServiceProtocol
{
public:
    using PresenterProvider = std::function<platform::ViewController *()>;
    LocalShareService(SettingsRepositoryProtocol &settings, AlertServiceProtocol &alertService,
                      PresenterProvider presenter);

    QCoro::Task<void> shareSnippet(SnippetEntity snippet) override;
    QCoro::Task<void> unshareSnippet(SnippetEntity snippet) override;
    QCoro::Task<void> openSharedSnippet(QString id, QString code) override;
    void copyDeepLink(const SnippetEntity &snippet) override;

    static QString privateLink(const QString &snippetId);

private:
    QCoro::Task<void> showError(QString message);

    SettingsRepositoryProtocol &m_settings;
    AlertServiceProtocol &m_alertService;
    PresenterProvider m_presenter;
};

} // namespace quillary
