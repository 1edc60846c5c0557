#pragma once

#include "Platform/Analytics/Analytics.h"

#include <QString>

#include <mutex>

namespace platform {

// The SDK on this machine: every call appends one JSON object as a line to a local file, and
// nothing is sent anywhere. Each line has "time" (UTC, ISO 8601 with milliseconds) and "kind"
// first, then:
//   event:        "name", and "parameters" only when the caller gave a dictionary
//   userProperty: "name", "value" (null when cleared)
//   log:          "message"
//   error:        "domain", "code", "userInfo", "extra"
// Lines are appended with one write each, so several processes may share the file. The file is
// created 0600 and only ever a regular file of the user's (see OwnFile.h): a link or a pipe at
// its path gets nothing, and the line is reported as not recorded on standard error.
class FileAnalytics : public Analytics
{
public:
    explicit FileAnalytics(QString filePath);

    // "analytics.jsonl" in the app-group container of `groupId` (see Container); empty when that
    // folder cannot be created.
    static std::optional<QString> defaultFilePath(const QString &groupId);

    const QString &filePath() const { return m_filePath; }

    void logEvent(const QString &name, const std::optional<QVariantMap> &parameters) override;
    void setUserProperty(const QString &name, const std::optional<QString> &value) override;
    void log(const QString &line) override;
    void recordError(const ErrorRecord &error, const QVariantMap &extraUserInfo) override;

private:
    void append(const QByteArray &line);

    QString m_filePath;
    std::mutex m_mutex;
};

} // namespace platform
