#pragma once

#include "Quillary/AI/AIProvider.h"
#include "Quillary/Foundation/AnalyticsEvent.h"

#include "Platform/Combine/Published.h"

#include <QUrl>

#include <functional>

namespace quillary {

class KeychainServiceProtocol;
class SharedSettingsRepositoryProtocol;

// The AI assistant page: which provider serves the editor and which the AI placeholders, and
// whether either provider's page needs a warning sign. Choices are stored at once, as JSON text,
// which is what the AI service reads. In region "CN" both start on the custom endpoint whatever
// is stored, and the OpenAI row is left out.
class AIAssistantViewModel
{
public:
    AIAssistantViewModel(SharedSettingsRepositoryProtocol &settings,
                         KeychainServiceProtocol &keychain, std::function<bool()> isChina = {});

    platform::Published<AIProvider> templateGenerationProvider;
    platform::Published<AIProvider> placeholderProvider;
    platform::Published<bool> showCustomApiWarning {false};
    platform::Published<bool> showOpenAIApiWarning {false};

    void setTemplateGenerationProvider(AIProvider provider);
    void setPlaceholderProvider(AIProvider provider);
    // Computes both warnings from the stored values (after a provider page was left, too).
    void refreshWarnings();
    bool showsOpenAIRow() const { return !m_isChina; }

    // The documentation row: logs the tap and opens the guide; nothing for an address that is not
    // a valid URL.
    void openDocumentation();

    std::function<void(AnalyticsEvent)> logEvent;
    std::function<bool(const QUrl &)> openURL;

private:
    SharedSettingsRepositoryProtocol &m_settings;
    KeychainServiceProtocol &m_keychain;
    bool m_isChina = false;
};

// A localized link text as a URL: none when it is not a valid absolute URL.
std::optional<QUrl> linkURL(const QString &key);

} // namespace quillary
