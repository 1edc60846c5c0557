#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace platform {
class Analytics;
class UserDefaults;
} // namespace platform

namespace quillary {

// The custom keyboard sends no analytics of its own: it queues event names under
// "keyboard-events" in the app group's suite and leaves its state there. These bring both into the
// app's analytics; they read the suite directly, with the defaults' converting reads.

using KeyboardAnalyticsProperty = std::pair<QString, QString>;

// "keyboardInstalled" first; the other eight only when the keyboard is installed and has started.
std::vector<KeyboardAnalyticsProperty> keyboardAnalyticsProperties();
std::vector<KeyboardAnalyticsProperty>
keyboardAnalyticsProperties(bool keyboardInstalled, const platform::UserDefaults *suite);

// Sets every property, in order, on the process's analytics.
void updateKeyboardAnalyticsProperties();

// Logs each queued name once, in queue order and unchanged, then takes exactly those names off the
// front of the queue in one locked step, so names the keyboard queues meanwhile stay for the next
// flush. An empty remainder removes the key; a queue that is not a list of texts is left alone.
void flushKeyboardAnalyticsEvents();
void flushKeyboardAnalyticsEvents(platform::UserDefaults *suite, platform::Analytics *analytics);

} // namespace quillary
