/*
 * Records the debug log's entries from construction to destruction, so that a test can count the
 * placeholder messages of one level. Diagnosing is switched on meanwhile and set back to its
 * earlier state at the end.
 */
#pragma once

#include "Quillary/Foundation/DebugLogStore.h"

#include <mutex>
#include <vector>

namespace quillary::testing {

// Collects what is logged while it lives, through the debug log store.
class PlaceholderLogCapture
{
public:
    PlaceholderLogCapture()
        : m_wasOn(DebugLogStore::shared().diagnose())
        , m_subscription(
              DebugLogStore::shared().entriesPublisher().sink([this](const LogEntry &entry) {
                  // Taken here and in count, so an entry logged on another thread does not race
                  // with the counting.
                  const std::lock_guard lock(m_mutex);
                  m_entries.push_back(entry);
              }))
    {
        DebugLogStore::shared().setDiagnose(true);
    }
    ~PlaceholderLogCapture() { DebugLogStore::shared().setDiagnose(m_wasOn); }

    // How many entries of the category start with the text.
    int count(const QString &messageStart, AppLogger::LogLevel level) const
    {
        const std::lock_guard lock(m_mutex);
        int found = 0;
        for (const LogEntry &entry : m_entries) {
            if (entry.category == AppLogger::placeholders().category() && entry.level == level
                && entry.message.startsWith(messageStart)) {
                ++found;
            }
        }
        return found;
    }

private:
    bool m_wasOn;
    mutable std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
    // Declared last, so it is built after the mutex and the list that its callback uses, and
    // destroyed before them.
    platform::Cancellable m_subscription;
};

} // namespace quillary::testing
