#include "Quillary/Settings/AIAssistantViewModel.h"

#include "Quillary/AI/AISettings.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/Foundation/LocaleRegion.h"
#include "Quillary/Foundation/StringsBundle.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include "Platform/Keychain/Keychain.h"
#include "Platform/Web/Browser.h"

namespace quillary {

namespace {

bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

} // namespace

std::optional<QUrl> linkURL(const QString &key)
{
    const QUrl url(StringsBundle::localizedString(key, {}), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

AIAssistantViewModel::AIAssistantViewModel(SharedSettingsRepositoryProtocol &settings,
                                           KeychainServiceProtocol &keychain,
                                           std::function<bool()> isChina)
    : templateGenerationProvider(AIProvider::openAI)
    , placeholderProvider(AIProvider::openAI)
    , logEvent([](AnalyticsEvent event) { quillary::logEvent(event); })
    , openURL([](const QUrl &url) { return platform::openInBrowser(url); })
    , m_settings(settings)
    , m_keychain(keychain)
    , m_isChina(isChina ? isChina() : LocaleRegion::isCurrentRegionChina())
{
    if (m_isChina) {
        templateGenerationProvider = AIProvider::customAPI;
        placeholderProvider = AIProvider::customAPI;
    } else {
        templateGenerationProvider
            = AISettings::provider(m_settings, AISettingsKeys::templateGenerationProvider());
        placeholderProvider
            = AISettings::provider(m_settings, AISettingsKeys::placeholderProvider());
    }
    refreshWarnings();
}

void AIAssistantViewModel::setTemplateGenerationProvider(AIProvider provider)
{
    templateGenerationProvider = provider;
    AISettings::setProvider(m_settings, provider, AISettingsKeys::templateGenerationProvider());
    refreshWarnings();
}

void AIAssistantViewModel::setPlaceholderProvider(AIProvider provider)
{
    placeholderProvider = provider;
    AISettings::setProvider(m_settings, provider, AISettingsKeys::placeholderProvider());
    refreshWarnings();
}

void AIAssistantViewModel::refreshWarnings()
{
    const bool editorOpenAI = templateGenerationProvider.value() == AIProvider::openAI;
    const bool placeholderOpenAI = placeholderProvider.value() == AIProvider::openAI;

    const bool keyMissing = isBlank(m_keychain.keychain().get(KeychainItems::openAIApiKey()));
    // A missing model key reads as the default model, which is not blank.
    const auto openAIModel = [this](const QString &key) {
        return m_settings.string(key).value_or(QString::fromLatin1(AISettings::defaultOpenAIModel));
    };
    const bool openAITemplateMissing = editorOpenAI
        && openAIModel(AISettingsKeys::openAITemplateGenerationModel()).trimmed().isEmpty();
    const bool openAIPlaceholderMissing = placeholderOpenAI
        && openAIModel(AISettingsKeys::openAIPlaceholderModel()).trimmed().isEmpty();
    showOpenAIApiWarning = (editorOpenAI || placeholderOpenAI)
        && (keyMissing || openAITemplateMissing || openAIPlaceholderMissing);

    const bool urlMissing = isBlank(m_settings.string(AISettingsKeys::customServerUrl()));
    const bool customTemplateMissing = !editorOpenAI
        && isBlank(m_settings.string(AISettingsKeys::customTemplateGenerationModel()));
    const bool customPlaceholderMissing = !placeholderOpenAI
        && isBlank(m_settings.string(AISettingsKeys::customPlaceholderModel()));
    showCustomApiWarning = (!editorOpenAI || !placeholderOpenAI)
        && (urlMissing || customTemplateMissing || customPlaceholderMissing);
}

void AIAssistantViewModel::openDocumentation()
{
    if (logEvent) {
        logEvent(AnalyticsEvent::documentationTapped);
    }
    if (const std::optional<QUrl> url = linkURL(QStringLiteral("aiConfig.documentationUrl"))) {
        if (openURL) {
            openURL(*url);
        }
    }
}

} // namespace quillary
