#pragma once

#include "Platform/Keychain/Keychain.h"

#include <memory>

namespace platform {

class UserDefaults;

// Which key store the programs of one instance use. The choice is made once per instance, not
// per process: the first program that opens the store picks it and records it in the instance's
// shared suite, and every later program (the app, the share entry, a command started without a
// session bus) opens the recorded one, so all of them read the same keys. A recorded Secret
// Service that cannot be reached then reads as "no item" with a log line; it is never swapped for
// the file.
//
// The first pick: the Secret Service when one answers a first read (no backend, a bus error or no
// answer within the bound means none), else the file. A log line names the store in use.
// QUILLARY_KEYCHAIN=file or =memory forces that store for the process and records nothing.
class KeychainChoice
{
public:
    enum class Backend { secretService, file, memory };
    static QString toRaw(Backend backend);
    static std::optional<Backend> backendFromRaw(const QString &raw);

    // The suite key that holds the recorded choice.
    static QString recordKey();

    struct Options
    {
        // The instance's folder; the file store lives there as keychain.json.
        QString groupDirectory;
        // The instance's shared suite; without one the choice is made afresh in each process.
        std::shared_ptr<UserDefaults> suite;
        // The Secret Service name of the instance's items.
        QString serviceName;
        int timeoutMs = 3000;
    };

    static QString fileName();

    static std::shared_ptr<Keychain> open(const Options &options);
};

} // namespace platform
