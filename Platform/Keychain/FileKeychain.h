#pragma once

#include "Platform/Keychain/Keychain.h"

namespace platform {

// Keys in a JSON file of the user's (an object of key to string), for desktops without a Secret
// Service. The file is an OwnFile: created 0600 and never wider, never a link; every change reads
// it afresh and replaces it atomically under an exclusive lock on <file>.lock, so programs of one
// instance writing different keys never lose each other's. A file that is not such an object is
// damaged: it reads as holding no keys, and the next change moves it aside to <file>.broken (or
// <file>.broken.N when that name is taken) instead of overwriting it.
class FileKeychain : public Keychain
{
public:
    explicit FileKeychain(QString filePath);

    const QString &filePath() const { return m_filePath; }

    std::optional<QString> get(const QString &key) override;
    bool set(const QString &value, const QString &key) override;
    bool remove(const QString &key) override;
    QString backendName() const override;

private:
    bool change(const QString &key, const std::optional<QString> &value);

    QString m_filePath;
};

} // namespace platform
