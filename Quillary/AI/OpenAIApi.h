#pragma once

#include "Quillary/AI/OpenAIApiProtocol.h"

#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace quillary {

class KeychainServiceProtocol;
class SharedSettingsRepositoryProtocol;

// The OpenAI client. It reads the key, the limits and the time-out at every request, and adds the
// tokens each decoded answer reports to "ai-openai-used-tokens".
class OpenAIApi : public OpenAIApiProtocol
{
public:
    OpenAIApi(std::shared_ptr<QNetworkAccessManager> network,
              std::shared_ptr<SharedSettingsRepositoryProtocol> settingsRepository,
              std::shared_ptr<KeychainServiceProtocol> keychainService);

    // https://api.openai.com + "/v1/chat/completions"; QUILLARY_OPENAI_BASE_URL (for example
    // "http://127.0.0.1:8080") takes the host's place, for tests and local servers.
    static QUrl endpoint();

    QCoro::Task<QString> send(std::vector<MessageEntry> instructions, QString input, QString model,
                              AICancelHandle cancel = {}) override;

private:
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<SharedSettingsRepositoryProtocol> m_settingsRepository;
    std::shared_ptr<KeychainServiceProtocol> m_keychainService;
};

} // namespace quillary
