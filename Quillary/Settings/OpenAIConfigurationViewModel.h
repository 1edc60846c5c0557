#pragma once

#include "Quillary/Settings/AIConfigurationPrompt.h"

#include "Quillary/Foundation/AnalyticsEvent.h"

#include "Platform/Combine/Published.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillary {

class AlertServiceProtocol;
class KeychainServiceProtocol;
class SharedSettingsRepositoryProtocol;

// The OpenAI page: the key (only whether one is stored is ever shown), the two model names, the
// request limits and the used-token count. Values are read once when the page opens; every change
// is stored at once. Prompts go to the settings tab's controller; without it an editor ends at
// once and changes nothing.
class OpenAIConfigurationViewModel
{
public:
    struct Limit
    {
        qint64 lowest;
        qint64 highest;
    };
    static constexpr Limit requestTimeoutLimit {5, 500};
    static constexpr Limit maxInputLengthLimit {500, 16000};
    static constexpr Limit maxOutputTokensLimit {300, 62464};
    static constexpr int defaultMaxInputLength = 4096;
    static constexpr int defaultMaxOutputTokens = 4096;

    OpenAIConfigurationViewModel(SharedSettingsRepositoryProtocol &settings,
                                 KeychainServiceProtocol &keychain, AlertServiceProtocol &alerts,
                                 AIConfigurationPrompt::PresenterLookup presenter = {});

    platform::Published<bool> isOpenAIApiKeySet {false};
    platform::Published<QString> templateGenerationModel;
    platform::Published<QString> placeholderModel;
    platform::Published<int> openAIMaxInputLength {defaultMaxInputLength};
    platform::Published<int> openAIMaxOutputTokens {defaultMaxOutputTokens};
    platform::Published<int> openAIRequestTimeout {120};
    platform::Published<QString> openAITotalUsedTokens;

    // Each sets the published value and stores it (the limits as decimal text).
    void setTemplateGenerationModel(const QString &name);
    void setPlaceholderModel(const QString &name);
    void setMaxInputLength(int value);
    void setMaxOutputTokens(int value);
    void setRequestTimeout(int value);

    QCoro::Task<void> editApiKey();
    QCoro::Task<void> editRequestTimeout();
    QCoro::Task<void> editMaxInputLength();
    QCoro::Task<void> editMaxOutputTokens();
    QCoro::Task<void> editTemplateGenerationModel();
    QCoro::Task<void> editPlaceholderModel();
    QCoro::Task<std::optional<QString>> askForModelName(QString titleKey, QString currentValue);
    void resetUsedTokens();

    // A typed number: an optional sign and digits, raised to the lowest and then lowered to the
    // highest; nothing for an empty answer or one that does not parse.
    static std::optional<int> clampedNumber(const QString &answer, Limit limit);
    // The count with the current locale's grouping.
    static QString formattedTokens(qint64 count);

    std::function<void(AnalyticsEvent)> logEvent;

private:
    QCoro::Task<std::optional<int>> askForNumber(QString messageKey, int current, Limit limit);

    SharedSettingsRepositoryProtocol &m_settings;
    KeychainServiceProtocol &m_keychain;
    AlertServiceProtocol &m_alerts;
    AIConfigurationPrompt::PresenterLookup m_presenter;
};

} // namespace quillary
