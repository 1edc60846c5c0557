/*
 * Decides which key store a process opens and builds it. Opening goes through three stages, each
 * ending the search when it yields a store: an override from the environment, the choice recorded
 * in the suite, and a probe of the Secret Service with the file as the fallback. The probe's
 * outcome is recorded and then read back, so that programs starting together settle on the same
 * store.
 */
#include "Platform/Keychain/KeychainChoice.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Keychain/FileKeychain.h"
#include "Platform/Keychain/KeychainLog.h"
#include "Platform/Keychain/MemoryKeychain.h"
#include "Platform/Keychain/SecretServiceKeychain.h"

#include <QDir>

namespace platform {

QString KeychainChoice::toRaw(Backend backend)
{
    switch (backend) {
    case Backend::secretService:
        return QStringLiteral("secret-service");
    case Backend::file:
        return QStringLiteral("file");
    case Backend::memory:
        return QStringLiteral("memory");
    }
    return {};
}

// Compares against toRaw for each backend, so the two directions cannot drift apart; a new backend
// has to be added to this list too. The match is exact and case-sensitive: "File" gives nothing.
std::optional<KeychainChoice::Backend> KeychainChoice::backendFromRaw(const QString &raw)
{
    for (Backend backend : {Backend::secretService, Backend::file, Backend::memory}) {
        if (toRaw(backend) == raw) {
            return backend;
        }
    }
    return std::nullopt;
}

// Changing this text would make choices already recorded go unnoticed, and the store would be
// picked again.
QString KeychainChoice::recordKey()
{
    return QStringLiteral("keychain-store");
}

QString KeychainChoice::fileName()
{
    return QStringLiteral("keychain.json");
}

namespace {

// Uses probed only for the Secret Service, handing on the keychain that has just answered; without
// one it builds a new object.
std::shared_ptr<Keychain> make(KeychainChoice::Backend backend,
                               const KeychainChoice::Options &options,
                               std::unique_ptr<SecretServiceKeychain> probed)
{
    switch (backend) {
    case KeychainChoice::Backend::secretService:
        if (probed) {
            return std::shared_ptr<Keychain>(std::move(probed));
        }
        return std::make_shared<SecretServiceKeychain>(options.serviceName, options.timeoutMs);
    case KeychainChoice::Backend::file:
        return std::make_shared<FileKeychain>(
            QDir(options.groupDirectory).filePath(KeychainChoice::fileName()));
    case KeychainChoice::Backend::memory:
        return std::make_shared<MemoryKeychain>();
    }
    return nullptr;
}

// A choice recorded in the suite; a value that names no store (or the memory store, which is
// never recorded) counts as none.
std::optional<KeychainChoice::Backend> recorded(const QVariant &stored)
{
    const std::optional<QString> text = UserDefaults::stringOf(stored);
    const auto backend = text ? KeychainChoice::backendFromRaw(*text) : std::nullopt;
    if (backend == KeychainChoice::Backend::memory) {
        return std::nullopt;
    }
    return backend;
}

} // namespace

std::shared_ptr<Keychain> KeychainChoice::open(const Options &options)
{
    const QString forced = qEnvironmentVariable("QUILLARY_KEYCHAIN");
    if (!forced.isEmpty()) {
        const std::optional<Backend> backend = backendFromRaw(forced);
        // Only file and memory can be forced: secret-service is a known name, yet it takes the
        // error path below like an unknown one, and the normal choice follows.
        if (backend == Backend::file || backend == Backend::memory) {
            keychainLog().info(QStringLiteral("Keys are kept in the %1 store (QUILLARY_KEYCHAIN).")
                                   .arg(toRaw(*backend)));
            return make(*backend, options, nullptr);
        }
        keychainLog().error(QStringLiteral("QUILLARY_KEYCHAIN=\"%1\" names no key store (file or "
                                           "memory); it is ignored.")
                                .arg(forced));
    }

    if (options.suite) {
        // A recorded store is opened without a probe, so an unreachable service does not change
        // the choice.
        if (const auto backend = recorded(options.suite->value(recordKey()))) {
            keychainLog().info(
                QStringLiteral("Keys are kept in the %1 store this instance chose before.")
                    .arg(toRaw(*backend)));
            return make(*backend, options, nullptr);
        }
    }

    auto secretService
        = std::make_unique<SecretServiceKeychain>(options.serviceName, options.timeoutMs);
    QString reason;
    Backend choice = Backend::secretService;
    if (!secretService->isReachable(&reason)) {
        choice = Backend::file;
        secretService.reset();
    }

    if (options.suite) {
        // Another program of the instance may have chosen meanwhile; its choice wins.
        const bool stored = options.suite->update(
            recordKey(), [choice](const QVariant &current) -> std::optional<QVariant> {
                // Checked on the current value rather than the earlier read, which may be out of
                // date by now. A value that names no usable store is replaced by this choice.
                if (recorded(current)) {
                    return std::nullopt;
                }
                return QVariant(toRaw(choice));
            });
        // What the suite holds now decides. If this process probed the service successfully but
        // another recorded the file, choice becomes file and the probed keychain is dropped.
        if (const auto backend = recorded(options.suite->value(recordKey()))) {
            if (*backend != choice) {
                secretService.reset();
            }
            choice = *backend;
        } else if (!stored) {
            keychainLog().error(QStringLiteral("The key store chosen cannot be recorded for the "
                                               "instance: ")
                                + options.suite->lastError());
        }
    }

    if (choice == Backend::secretService) {
        keychainLog().info(QStringLiteral("Keys are kept in the Secret Service."));
    } else {
        // reason is empty here only when the probe succeeded, which means the recorded file
        // overruled it.
        keychainLog().info(QStringLiteral("No Secret Service answers (%1); keys are kept in the "
                                          "file readable only by the user.")
                               .arg(reason.isEmpty() ? QStringLiteral("another program of this "
                                                                      "instance chose the file")
                                                     : reason));
    }
    return make(choice, options, std::move(secretService));
}

} // namespace platform
