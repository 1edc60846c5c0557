/*
 * Keeps keys in a map in memory, with every map access made under one mutex so that threads can
 * share the object; nothing is written out, and set and remove always report success.
 */
#include "Platform/Keychain/MemoryKeychain.h"

namespace platform {

std::optional<QString> MemoryKeychain::get(const QString &key)
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_items.find(key);
    return found == m_items.end() ? std::nullopt : std::optional<QString>(found->second);
}

bool MemoryKeychain::set(const QString &value, const QString &key)
{
    const QMutexLocker locker(&m_mutex);
    m_items.insert_or_assign(key, value);
    return true;
}

bool MemoryKeychain::remove(const QString &key)
{
    const QMutexLocker locker(&m_mutex);
    m_items.erase(key);
    return true;
}

QString MemoryKeychain::backendName() const
{
    return QStringLiteral("memory");
}

} // namespace platform
