#pragma once

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace quillary::testing {

// Both settings stores as real files in a fresh folder, and a recording analytics SDK. Without the
// suite the shared repository is the one of an app group that could not be opened.
class SettingsStores
{
public:
    explicit SettingsStores(bool withSuite = true)
        : standardDefaults(platform::UserDefaults::atPath(dir.filePath("quillary.json")))
        , suiteDefaults(withSuite ? platform::UserDefaults::atPath(dir.filePath("group.json"))
                                  : nullptr)
        , settings(standardDefaults)
        , sharedSettings(suiteDefaults)
    {
        platform::Analytics::setShared(analytics);
    }
    ~SettingsStores() { platform::Analytics::setShared(nullptr); }

    // The names and parameters logged so far, in order.
    std::vector<platform::RecordingAnalytics::Event> events() const { return analytics->events(); }
    static platform::RecordingAnalytics::Event event(AnalyticsEvent event,
                                                     std::optional<QString> value = std::nullopt)
    {
        if (!value) {
            return {analyticsEventName(event), std::nullopt};
        }
        return {analyticsEventName(event), QVariantMap {{QStringLiteral("value"), *value}}};
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::UserDefaults> standardDefaults;
    std::shared_ptr<platform::UserDefaults> suiteDefaults;
    SettingsRepository settings;
    SharedSettingsRepository sharedSettings;
    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
};

} // namespace quillary::testing

namespace platform {
inline void PrintTo(const RecordingAnalytics::Event &event, std::ostream *out)
{
    *out << event.name.toStdString();
    if (event.parameters) {
        for (auto it = event.parameters->begin(); it != event.parameters->end(); ++it) {
            *out << " " << it.key().toStdString() << "=" << it.value().toString().toStdString();
        }
    }
}
} // namespace platform
