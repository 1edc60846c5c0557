#pragma once

#include <QString>

namespace platform {
class Keychain;
}

namespace quillary {

// The keychain front end of the AI code and its settings screens; callers reach the key store
// through keychain(). The AI clients and the configuration checks only read.
class KeychainServiceProtocol
{
public:
    virtual ~KeychainServiceProtocol() = default;

    virtual platform::Keychain &keychain() const = 0;
};

// The keychain items of the AI assistant.
namespace KeychainItems {
inline QString openAIApiKey()
{
    return QStringLiteral("renvaldor.quillary.openai-api-key");
}
inline QString customAIApiKey()
{
    return QStringLiteral("renvaldor.quillary.custom-ai-api-mobile-key");
}
} // namespace KeychainItems

} // namespace quillary
