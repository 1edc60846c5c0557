#pragma once

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/DebugLogStore.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Log/SystemLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace aitest {

// Every sink of the logs captured for one test: the system log (unmasked, so nothing hides
// behind the masking), the crash log of the crash-report SDK and the debug log store with
// diagnostics on.
class LogSinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QUILLARY_LOG_UNMASKED", "1");
        qputenv("QUILLARY_LOG_DEBUG", "1");
        quillary::AppLogger::configure(quillary::AppLogger::Variant::app,
                                       quillary::AppLogger::subsystem());
        platform::SystemLog::setWriter([this](const platform::SystemLog::Entry &entry) {
            const std::lock_guard lock(m_mutex);
            systemLog.push_back(entry);
        });
        platform::Analytics::setShared(crashReporter);
        store().setDiagnoseStorage({}, {});
        store().setDiagnose(true);
        store().clear();
    }

    void TearDown() override
    {
        platform::SystemLog::setWriter({});
        platform::Analytics::setShared(nullptr);
        store().setDiagnose(false);
        store().clear();
        qunsetenv("QUILLARY_LOG_DEBUG");
        qunsetenv("QUILLARY_LOG_UNMASKED");
    }

    static quillary::DebugLogStore &store() { return quillary::DebugLogStore::shared(); }

    // Everything every sink was given, one line per entry.
    QString everything() const
    {
        const std::lock_guard lock(m_mutex);
        QString all;
        for (const auto &entry : systemLog) {
            all += entry.category + QLatin1Char(' ') + entry.message + QLatin1Char('\n');
        }
        for (const auto &line : crashReporter->logLines()) {
            all += QStringLiteral("crash ") + line + QLatin1Char('\n');
        }
        for (const auto &entry : store().entries()) {
            all += QStringLiteral("store ") + entry.category + QLatin1Char(' ') + entry.message
                + QLatin1Char('\n');
        }
        return all;
    }

    mutable std::mutex m_mutex;
    std::vector<platform::SystemLog::Entry> systemLog;
    std::shared_ptr<platform::RecordingAnalytics> crashReporter
        = std::make_shared<platform::RecordingAnalytics>();
};

} // namespace aitest
