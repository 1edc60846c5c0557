#include "Quillary/Settings/AIConfigurationPrompt.h"

#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/Foundation/StringsBundle.h"

#include "Platform/Keychain/Keychain.h"

namespace quillary::AIConfigurationPrompt {

QCoro::Task<std::optional<QString>> ask(AlertServiceProtocol &alerts,
                                        const PresenterLookup &presenter, QString messageKey,
                                        QString initialValue, QString cancelValue,
                                        std::optional<AlertServiceProtocol::KeyboardType> keyboard,
                                        AlertServiceProtocol::AutocapitalizationType capitalization)
{
    platform::ViewController *const controller = presenter ? presenter() : nullptr;
    if (!controller) {
        co_return std::nullopt;
    }
    const QString answer = co_await alerts.askForTextInput(
        controller, StringsBundle::localizedString(messageKey, {}),
        StringsBundle::localizedString(QStringLiteral("aiConfig.set"), {}), initialValue,
        cancelValue, keyboard, capitalization);
    co_return answer.trimmed();
}

QCoro::Task<std::optional<QString>> askForModelName(AlertServiceProtocol &alerts,
                                                    const PresenterLookup &presenter,
                                                    QString titleKey, QString currentValue)
{
    const std::optional<QString> answer
        = co_await ask(alerts, presenter, titleKey, currentValue, notSet, std::nullopt,
                       AlertServiceProtocol::AutocapitalizationType::none);
    if (!answer || *answer == notSet) {
        co_return std::nullopt;
    }
    co_return answer;
}

bool hasStoredKey(KeychainServiceProtocol &keychain, const QString &item)
{
    const std::optional<QString> key = keychain.keychain().get(item);
    return key && !key->trimmed().isEmpty();
}

QCoro::Task<std::optional<bool>> editStoredKey(AlertServiceProtocol &alerts,
                                               const PresenterLookup &presenter,
                                               KeychainServiceProtocol &keychain, QString item,
                                               std::function<void(AnalyticsEvent)> logEvent)
{
    const std::optional<QString> answer
        = co_await ask(alerts, presenter, QStringLiteral("aiConfig.apiKey"), QString(), notSet,
                       std::nullopt, AlertServiceProtocol::AutocapitalizationType::none);
    if (!answer || *answer == notSet) {
        co_return std::nullopt;
    }
    if (answer->isEmpty()) {
        keychain.keychain().remove(item);
        co_return false;
    }
    if (!keychain.keychain().set(*answer, item)) {
        co_return std::nullopt;
    }
    if (logEvent) {
        logEvent(AnalyticsEvent::aiApiKeySet);
    }
    co_return true;
}

} // namespace quillary::AIConfigurationPrompt
