#pragma once

#include "Platform/Keychain/Keychain.h"

#include <memory>

namespace platform {

// Keys in the desktop's Secret Service (GNOME Keyring, KWallet), through QtKeychain. Each item is
// stored under the service name given here and its key, so instances with different service
// names never see each other's keys. QtKeychain's plain-text fallback is never used.
//
// QtKeychain works with asynchronous jobs. They run on one thread of the process with its own event
// loop; the calling thread waits for the answer at most `timeoutMs` and is never re-entered by
// other events meanwhile. No answer within the bound, no reachable service or any other failure
// reads as "no item" (or a failed write) and is logged; a job still running then finishes on its
// thread and its answer is dropped.
class SecretServiceKeychain : public Keychain
{
public:
    static constexpr int defaultTimeoutMs = 3000;

    explicit SecretServiceKeychain(QString serviceName, int timeoutMs = defaultTimeoutMs);
    ~SecretServiceKeychain() override;

    const QString &serviceName() const;

    // Whether a Secret Service answers at all: a read that finds the item or reports that there
    // is none. When not, `reason` says why (no backend, a bus error, no answer in time).
    bool isReachable(QString *reason = nullptr);

    std::optional<QString> get(const QString &key) override;
    bool set(const QString &value, const QString &key) override;
    bool remove(const QString &key) override;
    QString backendName() const override;

private:
    struct Runner;
    std::unique_ptr<Runner> m_runner;
};

} // namespace platform
