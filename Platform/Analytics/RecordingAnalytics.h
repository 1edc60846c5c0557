/*
 * Declares an in-memory analytics sink whose calls can be read back as plain values. Each recorded
 * kind that has more than one part gets a small struct, and its defaulted equality lets a test
 * compare whole entries or whole lists.
 */
#pragma once

#include "Platform/Analytics/Analytics.h"

#include <mutex>
#include <vector>

namespace platform {

// A fake SDK for tests: it keeps every call in memory, in order, and can be inspected.
class RecordingAnalytics : public Analytics
{
public:
    struct Event
    {
        QString name;
        // Kept as optional so that a missing dictionary and an empty one stay different and do not
        // compare equal.
        std::optional<QVariantMap> parameters;
        bool operator==(const Event &) const = default;
    };
    struct UserProperty
    {
        QString name;
        // Empty when the call cleared the property.
        std::optional<QString> value;
        bool operator==(const UserProperty &) const = default;
    };
    struct RecordedError
    {
        ErrorRecord error;
        QVariantMap extraUserInfo;
        bool operator==(const RecordedError &) const = default;
    };

    void logEvent(const QString &name, const std::optional<QVariantMap> &parameters) override;
    void setUserProperty(const QString &name, const std::optional<QString> &value) override;
    void log(const QString &line) override;
    void recordError(const ErrorRecord &error, const QVariantMap &extraUserInfo) override;

    // The getters return copies rather than references, because a reference would be read after
    // the lock is gone.
    std::vector<Event> events() const;
    std::vector<UserProperty> userProperties() const;
    std::vector<QString> logLines() const;
    std::vector<RecordedError> errors() const;
    void clear();

private:
    // Mutable because the const getters lock it too.
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    std::vector<UserProperty> m_userProperties;
    std::vector<QString> m_logLines;
    std::vector<RecordedError> m_errors;
};

} // namespace platform
