#pragma once

#include <QString>

#include <optional>

namespace quillary {

class SharedSettingsRepositoryProtocol;

// The error line of a settings page: the shared suite that could not be opened (its rows are then
// disabled), or the last write that was not stored, with its reason, until a later one is.
class SettingsPageStatus
{
public:
    explicit SettingsPageStatus(const SharedSettingsRepositoryProtocol &sharedSettings);

    bool isSuiteAvailable() const;
    // After each write: whether it was stored, and why not.
    void recordWrite(bool stored, const QString &reason);
    std::optional<QString> errorLine() const;

private:
    const SharedSettingsRepositoryProtocol &m_sharedSettings;
    std::optional<QString> m_failedWrite;
};

} // namespace quillary
