#pragma once

#include "Quillary/AI/KeychainServiceProtocol.h"

#include <functional>
#include <memory>
#include <mutex>

namespace quillary {

class KeychainService : public KeychainServiceProtocol
{
public:
    using Opener = std::function<std::shared_ptr<platform::Keychain>()>;

    explicit KeychainService(std::shared_ptr<platform::Keychain> keychain);
    // Opens the key store at the first use of keychain(), from any thread, once: a program that
    // never reads a key never probes for a Secret Service.
    explicit KeychainService(Opener open);

    // Over this instance's key store (makeInstanceKeychain), opened at first use.
    static std::shared_ptr<KeychainService> forInstance();

    // The key store of this instance (see platform::KeychainChoice): its app-group folder and
    // suite, and a Secret Service name that carries the folder, so instances with different app
    // groups never share a key while the programs of one instance do.
    static std::shared_ptr<platform::Keychain> makeInstanceKeychain();
    // The Secret Service name of an instance's items.
    static QString serviceName(const QString &groupDirectory);

    platform::Keychain &keychain() const override;

private:
    Opener m_open;
    mutable std::once_flag m_opened;
    mutable std::shared_ptr<platform::Keychain> m_keychain;
};

} // namespace quillary
