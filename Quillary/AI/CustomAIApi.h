#pragma once

#include "Quillary/AI/CustomAIApiProtocol.h"

#include <memory>

class QNetworkAccessManager;

namespace quillary {

class KeychainServiceProtocol;

// The client of a user-configured endpoint. Every "$KEY" (literal, case-sensitive) in the URL and
// in the header values becomes the stored key, "" when none is stored. It counts no tokens and
// sets no input limit.
class CustomAIApi : public CustomAIApiProtocol
{
public:
    CustomAIApi(std::shared_ptr<QNetworkAccessManager> network,
                std::shared_ptr<KeychainServiceProtocol> keychainService);

    QCoro::Task<QString> send(std::vector<MessageEntry> instructions, QString input,
                              CustomAPIConfiguration configuration,
                              AICancelHandle cancel = {}) override;

private:
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<KeychainServiceProtocol> m_keychainService;
};

} // namespace quillary
