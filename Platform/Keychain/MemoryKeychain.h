#pragma once

#include "Platform/Keychain/Keychain.h"

#include <QMutex>

#include <map>

namespace platform {

// Keys that live only as long as the object, for tests and QUILLARY_KEYCHAIN=memory.
class MemoryKeychain : public Keychain
{
public:
    std::optional<QString> get(const QString &key) override;
    bool set(const QString &value, const QString &key) override;
    bool remove(const QString &key) override;
    QString backendName() const override;

private:
    QMutex m_mutex;
    std::map<QString, QString> m_items;
};

} // namespace platform
