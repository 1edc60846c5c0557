#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>

namespace quillary {

// The newest snippet of the user's own mirroring zone, as the first-start check sees it: only
// whether one exists matters; the name and date serve its log lines.
struct CloudSnippetProbeRecord
{
    std::optional<QString> name;
    std::optional<QDateTime> lastUpdateAt;
};

// What the probe of the private mirroring zone answers: success with the newest snippet, success
// with nothing (no snippet, or no cloud configured at all), or failure with the query's error.
class CloudSnippetProbeResult
{
public:
    static CloudSnippetProbeResult success(std::optional<CloudSnippetProbeRecord> newest);
    static CloudSnippetProbeResult failure(std::exception_ptr error);

    bool isSuccess() const { return !m_error; }
    // Success only; nothing when the zone holds no snippet.
    const std::optional<CloudSnippetProbeRecord> &newestSnippet() const { return m_newest; }
    // Failure only.
    std::exception_ptr error() const { return m_error; }
    // The failure's description ("" for a success), for log lines.
    QString errorDescription() const;

private:
    std::optional<CloudSnippetProbeRecord> m_newest;
    std::exception_ptr m_error;
};

} // namespace quillary
