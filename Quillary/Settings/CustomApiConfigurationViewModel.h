#pragma once

#include "Quillary/Settings/AIConfigurationPrompt.h"

#include "Quillary/Foundation/AnalyticsEvent.h"

#include "Platform/Combine/Published.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>

namespace quillary {

class AlertServiceProtocol;
class KeychainServiceProtocol;
class SharedSettingsRepositoryProtocol;

// The custom endpoint page: its URL (stored as typed; the client refuses a bad one when it
// sends), its key, the extra request headers and the two model names. Values are read once when
// the page opens; every change is stored at once. Prompts go to the settings tab's controller;
// without it an editor ends at once and changes nothing.
class CustomApiConfigurationViewModel
{
public:
    CustomApiConfigurationViewModel(SharedSettingsRepositoryProtocol &settings,
                                    KeychainServiceProtocol &keychain, AlertServiceProtocol &alerts,
                                    AIConfigurationPrompt::PresenterLookup presenter = {});

    platform::Published<bool> isApiKeySet {false};
    platform::Published<QString> serverUrl;
    platform::Published<QString> templateGenerationModel;
    platform::Published<QString> placeholderModel;
    platform::Published<QString> requestHeaders;

    // Each sets the published value and stores it; the header text is stored parsed.
    void setServerUrl(const QString &url);
    void setTemplateGenerationModel(const QString &name);
    void setPlaceholderModel(const QString &name);
    void setRequestHeaders(const QString &text);
    void saveRequestHeaders();

    QCoro::Task<void> editServerUrl();
    QCoro::Task<void> editApiKey();
    QCoro::Task<void> editRequestHeaders();
    QCoro::Task<void> editTemplateGenerationModel();
    QCoro::Task<void> editPlaceholderModel();

    // "Name: value" entries separated by ";". An entry counts only when it splits at its colons
    // (runs of them count as one) into exactly two non-empty parts: the name as written and the
    // value trimmed of spaces and tabs. A later entry of the same name wins.
    static std::map<QString, QString> parseHeaders(const QString &text);
    // The entries as "name: value" joined by ";".
    static QString formatHeaders(const std::map<QString, QString> &headers);

    std::function<void(AnalyticsEvent)> logEvent;

private:
    QCoro::Task<std::optional<QString>> askText(QString messageKey, QString initialValue);

    SharedSettingsRepositoryProtocol &m_settings;
    KeychainServiceProtocol &m_keychain;
    AlertServiceProtocol &m_alerts;
    AIConfigurationPrompt::PresenterLookup m_presenter;
};

} // namespace quillary
