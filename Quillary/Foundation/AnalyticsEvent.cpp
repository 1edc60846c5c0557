/*
 * Converts usage events to and from their names and sends them to the analytics SDK. The name
 * table and the reverse lookup both derive from the event list in the header, so a new event needs
 * no change here.
 */
#include "Quillary/Foundation/AnalyticsEvent.h"

#include "Platform/Analytics/Analytics.h"

#include <QHash>

#include <array>
#include <iterator>

namespace quillary {

namespace {

constexpr std::array rawValues {
#define QUILLARY_ANALYTICS_EVENT_NAME(name) #name,
    QUILLARY_ANALYTICS_EVENTS(QUILLARY_ANALYTICS_EVENT_NAME)
#undef QUILLARY_ANALYTICS_EVENT_NAME
};
static_assert(rawValues.size() == std::size(allAnalyticsEvents));

} // namespace

QString toRaw(AnalyticsEvent event)
{
    // Enumerators count up from 0 in list order, the same order as the table, so the value is the
    // index.
    return QString::fromLatin1(rawValues[static_cast<std::size_t>(event)]);
}

std::optional<AnalyticsEvent> analyticsEventFromRaw(const QString &raw)
{
    static const QHash<QString, AnalyticsEvent> byName = [] {
        QHash<QString, AnalyticsEvent> map;
        for (const AnalyticsEvent event : allAnalyticsEvents) {
            map.insert(toRaw(event), event);
        }
        return map;
    }();
    const auto it = byName.constFind(raw);
    if (it == byName.cend()) {
        return std::nullopt;
    }
    return *it;
}

QString analyticsEventName(AnalyticsEvent event)
{
    // An event name is a C++ identifier and so never empty, which makes index 0 valid.
    QString name = toRaw(event);
    // Locale-independent: only the first letter changes, whatever the user's language.
    name[0] = name[0].toUpper();
    return name;
}

void logEvent(AnalyticsEvent event, const std::optional<QVariantMap> &parameters)
{
    // Without an SDK the event is dropped, not queued.
    if (const auto sdk = platform::Analytics::shared()) {
        sdk->logEvent(analyticsEventName(event), parameters);
    }
}

} // namespace quillary
