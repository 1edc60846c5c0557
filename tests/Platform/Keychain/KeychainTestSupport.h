#pragma once

#include "Platform/Log/SystemLog.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace keychaintest {

// Sets environment variables for the life of the object and restores them afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value) {
                qputenv(name.constData(), *value);
            } else {
                qunsetenv(name.constData());
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

    void set(const char *name, const std::optional<QByteArray> &value)
    {
        if (!m_saved.count(name)) {
            m_saved[name] = qEnvironmentVariableIsSet(name)
                ? std::optional<QByteArray>(qgetenv(name))
                : std::nullopt;
        }
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }

    // A session bus address that leads nowhere and no display: no Secret Service can be reached
    // or started. (Without any address the bus library would fall back on the user's own bus in
    // $XDG_RUNTIME_DIR, and the tests would reach the real keyring.)
    void withoutSessionBus()
    {
        set("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/nonexistent/quillary-test-bus"));
        set("DISPLAY", std::nullopt);
        set("WAYLAND_DISPLAY", std::nullopt);
    }

private:
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// Every system log entry written while it lives.
class CapturedLog
{
public:
    CapturedLog()
    {
        platform::SystemLog::setWriter([this](const platform::SystemLog::Entry &entry) {
            const std::lock_guard lock(m_mutex);
            m_entries.push_back(entry);
        });
    }
    ~CapturedLog() { platform::SystemLog::setWriter({}); }

    QString text() const
    {
        const std::lock_guard lock(m_mutex);
        QString all;
        for (const auto &entry : m_entries) {
            all += entry.message + QLatin1Char('\n');
        }
        return all;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<platform::SystemLog::Entry> m_entries;
};

} // namespace keychaintest
