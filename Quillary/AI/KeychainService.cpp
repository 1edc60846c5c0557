/*
 * Hands out one key store, either given at construction or opened on the first keychain() call.
 * For a program instance, the opener derives the store from the app-group folder and falls back to
 * memory without one. Once m_opened is spent, m_keychain no longer changes, so references from
 * keychain() stay valid as long as the service lives.
 */
#include "Quillary/AI/KeychainService.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include "Platform/Defaults/Container.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Keychain/KeychainChoice.h"
#include "Platform/Keychain/MemoryKeychain.h"

#include <QDir>

namespace quillary {

KeychainService::KeychainService(std::shared_ptr<platform::Keychain> keychain)
    : m_keychain(std::move(keychain))
{
    // Spends the flag so that keychain() does not call m_open, which is empty here and would
    // throw. The memory fallback there is skipped too, so the given store must not be null.
    std::call_once(m_opened, [] {});
}

KeychainService::KeychainService(Opener open)
    : m_open(std::move(open))
{ }

std::shared_ptr<KeychainService> KeychainService::forInstance()
{
    return std::make_shared<KeychainService>(Opener(&KeychainService::makeInstanceKeychain));
}

QString KeychainService::serviceName(const QString &groupDirectory)
{
    // canonicalPath resolves symbolic links and "..", so different paths to one folder give one
    // name. It returns an empty string for a folder that does not exist, so the folder has to be
    // there first.
    return QStringLiteral("renvaldor.quillary ") + QDir(groupDirectory).canonicalPath();
}

std::shared_ptr<platform::Keychain> KeychainService::makeInstanceKeychain()
{
    const QString group = SharedSettingsRepository::suiteName();
    const std::optional<QString> directory = platform::Container::appGroup(group);
    if (!directory) {
        // Without the app-group folder there is neither a place for the file nor an instance
        // name; keys then last as long as the process.
        AppLogger::ai().error(QStringLiteral("The app-group folder cannot be opened; API keys are "
                                             "kept only while this program runs."));
        return std::make_shared<platform::MemoryKeychain>();
    }
    platform::KeychainChoice::Options options;
    options.groupDirectory = *directory;
    options.suite = platform::UserDefaults::suite(group);
    options.serviceName = serviceName(*directory);
    return platform::KeychainChoice::open(options);
}

platform::Keychain &KeychainService::keychain() const
{
    // Concurrent first callers wait here until one of them has opened the store. If m_open throws,
    // the flag stays unset and the next call tries again.
    std::call_once(m_opened, [this] {
        m_keychain = m_open();
        if (!m_keychain) {
            m_keychain = std::make_shared<platform::MemoryKeychain>();
        }
    });
    return *m_keychain;
}

} // namespace quillary
