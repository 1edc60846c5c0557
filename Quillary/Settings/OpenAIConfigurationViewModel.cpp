/*
 * Loads the OpenAI settings into published values when constructed, then lets each editor
 * coroutine ask for a new value and pass it to a setter, which publishes and stores it. Numbers go
 * through askForNumber() and clampedNumber(), model names through askForModelName(), and the key
 * through the shared prompt code. The editors use members after co_await, so the view model and
 * the services it refers to must outlive a running editor.
 */
#include "Quillary/Settings/OpenAIConfigurationViewModel.h"

#include "Quillary/Settings/SettingsTab.h"

#include "Quillary/AI/AISettings.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include "Platform/Keychain/Keychain.h"

#include <QLocale>

#include <algorithm>

namespace quillary {

namespace {

using Capitalization = AlertServiceProtocol::AutocapitalizationType;

} // namespace

// Without a presenter lookup, prompts fall back to keyWindowSettingsTabController(). The logging
// call names its namespace because inside the class plain logEvent means the member, which is
// public and can be replaced.
OpenAIConfigurationViewModel::OpenAIConfigurationViewModel(
    SharedSettingsRepositoryProtocol &settings, KeychainServiceProtocol &keychain,
    AlertServiceProtocol &alerts, AIConfigurationPrompt::PresenterLookup presenter)
    : logEvent([](AnalyticsEvent event) { quillary::logEvent(event); })
    , m_settings(settings)
    , m_keychain(keychain)
    , m_alerts(alerts)
    , m_presenter(presenter
                      ? std::move(presenter)
                      : AIConfigurationPrompt::PresenterLookup(&keyWindowSettingsTabController))
{
    // Only the presence of a key is kept here, so the published state never holds the key itself.
    isOpenAIApiKeySet
        = AIConfigurationPrompt::hasStoredKey(m_keychain, KeychainItems::openAIApiKey());
    const QString defaultModel = QString::fromLatin1(AISettings::defaultOpenAIModel);
    // A missing model name falls back to the default for display only; nothing is written to the
    // settings until a setter runs.
    templateGenerationModel
        = m_settings.string(AISettingsKeys::openAITemplateGenerationModel()).value_or(defaultModel);
    placeholderModel
        = m_settings.string(AISettingsKeys::openAIPlaceholderModel()).value_or(defaultModel);
    // Stored numbers are shown as stored; only what is typed here is brought into range.
    openAIMaxInputLength = int(
        m_settings.integer(AISettingsKeys::openAIMaxInputLength()).value_or(defaultMaxInputLength));
    openAIMaxOutputTokens = int(m_settings.integer(AISettingsKeys::openAIMaxOutputTokens())
                                    .value_or(defaultMaxOutputTokens));
    openAIRequestTimeout = int(m_settings.integer(AISettingsKeys::openAIRequestTimeout())
                                   .value_or(AISettings::defaultRequestTimeout));
    openAITotalUsedTokens
        = formattedTokens(m_settings.integer(AISettingsKeys::openAIUsedTokens()).value_or(0));
}

QString OpenAIConfigurationViewModel::formattedTokens(qint64 count)
{
    // In an English locale 1234567 becomes 1,234,567. Plain digits stand in should the locale give
    // no text.
    const QString text = QLocale().toString(count);
    return text.isEmpty() ? QString::number(count) : text;
}

std::optional<int> OpenAIConfigurationViewModel::clampedNumber(const QString &answer, Limit limit)
{
    const std::optional<qint64> number = SharedSettingsRepositoryProtocol::parseInteger(answer);
    if (answer.isEmpty() || !number) {
        return std::nullopt;
    }
    // Clamping comes before the narrowing to int, so a huge typed number cannot overflow: the
    // declared limits all fit. With the timeout limits 5 and 500, an answer of 3 gives 5, 60 stays
    // 60 and 900 gives 500.
    return int(std::min(std::max(*number, limit.lowest), limit.highest));
}

void OpenAIConfigurationViewModel::setTemplateGenerationModel(const QString &name)
{
    templateGenerationModel = name;
    m_settings.setString(name, AISettingsKeys::openAITemplateGenerationModel());
}

void OpenAIConfigurationViewModel::setPlaceholderModel(const QString &name)
{
    placeholderModel = name;
    m_settings.setString(name, AISettingsKeys::openAIPlaceholderModel());
}

// This setter and the two after it take the value as given. The range is applied in
// askForNumber(), so a caller that skips the prompt must bring the number into range itself.
void OpenAIConfigurationViewModel::setMaxInputLength(int value)
{
    openAIMaxInputLength = value;
    m_settings.setInteger(value, AISettingsKeys::openAIMaxInputLength());
}

void OpenAIConfigurationViewModel::setMaxOutputTokens(int value)
{
    openAIMaxOutputTokens = value;
    m_settings.setInteger(value, AISettingsKeys::openAIMaxOutputTokens());
}

void OpenAIConfigurationViewModel::setRequestTimeout(int value)
{
    openAIRequestTimeout = value;
    m_settings.setInteger(value, AISettingsKeys::openAIRequestTimeout());
}

QCoro::Task<void> OpenAIConfigurationViewModel::editApiKey()
{
    // The condition tests whether there is a result, not the bool inside it: a returned false
    // still clears the flag, while no result leaves it as it was.
    if (const auto isSet = co_await AIConfigurationPrompt::editStoredKey(
            m_alerts, m_presenter, m_keychain, KeychainItems::openAIApiKey(), logEvent)) {
        isOpenAIApiKeySet = *isSet;
    }
}

// The key is taken by value so that the coroutine owns its copy while it is suspended. A prompt
// without an answer and an answer that does not parse both end as no value, which the callers
// treat as no change.
QCoro::Task<std::optional<int>> OpenAIConfigurationViewModel::askForNumber(QString messageKey,
                                                                           int current, Limit limit)
{
    const std::optional<QString> answer = co_await AIConfigurationPrompt::ask(
        m_alerts, m_presenter, messageKey, QString::number(current), QString(),
        AlertServiceProtocol::KeyboardType::numberPad, Capitalization::sentences);
    co_return answer ? clampedNumber(*answer, limit) : std::nullopt;
}

QCoro::Task<void> OpenAIConfigurationViewModel::editRequestTimeout()
{
    // The value shown now is read before the prompt opens, and the setter runs only for a usable
    // answer, already clamped to requestTimeoutLimit.
    if (const auto value
        = co_await askForNumber(QStringLiteral("aiConfig.requestTimeout"),
                                openAIRequestTimeout.value(), requestTimeoutLimit)) {
        setRequestTimeout(*value);
    }
}

QCoro::Task<void> OpenAIConfigurationViewModel::editMaxInputLength()
{
    if (const auto value
        = co_await askForNumber(QStringLiteral("aiConfig.maxInputLength"),
                                openAIMaxInputLength.value(), maxInputLengthLimit)) {
        setMaxInputLength(*value);
    }
}

QCoro::Task<void> OpenAIConfigurationViewModel::editMaxOutputTokens()
{
    if (const auto value
        = co_await askForNumber(QStringLiteral("aiConfig.maxOutputTokens"),
                                openAIMaxOutputTokens.value(), maxOutputTokensLimit)) {
        setMaxOutputTokens(*value);
    }
}

// Not a coroutine itself: it moves both strings into the shared prompt and hands back that task
// for the caller to await.
QCoro::Task<std::optional<QString>>
OpenAIConfigurationViewModel::askForModelName(QString titleKey, QString currentValue)
{
    return AIConfigurationPrompt::askForModelName(m_alerts, m_presenter, std::move(titleKey),
                                                  std::move(currentValue));
}

QCoro::Task<void> OpenAIConfigurationViewModel::editTemplateGenerationModel()
{
    // The prompt decides what counts as a usable name; whatever name it returns is stored
    // unchanged.
    if (const auto name = co_await askForModelName(QStringLiteral("aiConfig.editorModel"),
                                                   templateGenerationModel.value())) {
        setTemplateGenerationModel(*name);
    }
}

QCoro::Task<void> OpenAIConfigurationViewModel::editPlaceholderModel()
{
    if (const auto name = co_await askForModelName(QStringLiteral("aiConfig.placeholderModel"),
                                                   placeholderModel.value())) {
        setPlaceholderModel(*name);
    }
}

void OpenAIConfigurationViewModel::resetUsedTokens()
{
    // Both the shown count and the stored one must be reset: the constructor reads this same key,
    // so changing only the published text would bring the old count back when the page is next
    // opened.
    openAITotalUsedTokens = QStringLiteral("0");
    m_settings.setString(QStringLiteral("0"), AISettingsKeys::openAIUsedTokens());
}

} // namespace quillary
