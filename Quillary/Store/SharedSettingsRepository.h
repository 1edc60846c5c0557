#pragma once

#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include <memory>

namespace platform {
class UserDefaults;
}

namespace quillary {

// The shared settings in the app group's suite "group.renvaldor.Quillary".
class SharedSettingsRepository : public SharedSettingsRepositoryProtocol
{
public:
    static QString suiteName();

    // Over the app group's suite (nothing when it cannot be opened).
    SharedSettingsRepository();
    // Over the given suite. Without one every read gives nothing and every write fails.
    explicit SharedSettingsRepository(std::shared_ptr<platform::UserDefaults> sharedUserDefaults);

    const std::shared_ptr<platform::UserDefaults> &sharedUserDefaults() const
    {
        return m_sharedUserDefaults;
    }

    std::optional<QString> string(const QString &key) const override;
    bool setString(const std::optional<QString> &value, const QString &key) override;
    bool updateString(const QString &key, const StringUpdate &change) override;
    QString lastError() const override;
    bool isAvailable() const override { return m_sharedUserDefaults != nullptr; }

private:
    std::shared_ptr<platform::UserDefaults> m_sharedUserDefaults;
};

} // namespace quillary
