#pragma once

#include "Quillary/AI/KeychainServiceProtocol.h"

#include <memory>

namespace quillary {

class KeychainService : public KeychainServiceProtocol
{
public:
    explicit KeychainService(std::shared_ptr<platform::Keychain> keychain);

    // The key store of this instance (see platform::KeychainChoice): its app-group folder and
    // suite, and a Secret Service name that carries the folder, so instances with different app
    // groups never share a key while the programs of one instance do.
    static std::shared_ptr<platform::Keychain> makeInstanceKeychain();
    // The Secret Service name of an instance's items.
    static QString serviceName(const QString &groupDirectory);

    platform::Keychain &keychain() const override;

private:
    std::shared_ptr<platform::Keychain> m_keychain;
};

} // namespace quillary
