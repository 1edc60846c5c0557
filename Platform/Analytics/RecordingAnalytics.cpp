/*
 * Stores each analytics call in the list for its kind and hands out copies for inspection. One
 * mutex guards all four lists, so calls may come from several threads while another reads. Order
 * is kept within a list, but not between lists: an event and a log line do not show which came
 * first.
 */
#include "Platform/Analytics/RecordingAnalytics.h"

namespace platform {

void RecordingAnalytics::logEvent(const QString &name, const std::optional<QVariantMap> &parameters)
{
    std::lock_guard lock(m_mutex);
    m_events.push_back({name, parameters});
}

void RecordingAnalytics::setUserProperty(const QString &name, const std::optional<QString> &value)
{
    std::lock_guard lock(m_mutex);
    m_userProperties.push_back({name, value});
}

void RecordingAnalytics::log(const QString &line)
{
    std::lock_guard lock(m_mutex);
    m_logLines.push_back(line);
}

void RecordingAnalytics::recordError(const ErrorRecord &error, const QVariantMap &extraUserInfo)
{
    std::lock_guard lock(m_mutex);
    m_errors.push_back({error, extraUserInfo});
}

// The copy is made under the lock and belongs to the caller; later calls do not change it, and a
// fresh look needs another call.
std::vector<RecordingAnalytics::Event> RecordingAnalytics::events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<RecordingAnalytics::UserProperty> RecordingAnalytics::userProperties() const
{
    std::lock_guard lock(m_mutex);
    return m_userProperties;
}

std::vector<QString> RecordingAnalytics::logLines() const
{
    std::lock_guard lock(m_mutex);
    return m_logLines;
}

std::vector<RecordingAnalytics::RecordedError> RecordingAnalytics::errors() const
{
    std::lock_guard lock(m_mutex);
    return m_errors;
}

// All four lists are emptied under one lock, so a call from another thread is recorded wholly
// before or wholly after.
void RecordingAnalytics::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
    m_userProperties.clear();
    m_logLines.clear();
    m_errors.clear();
}

} // namespace platform
