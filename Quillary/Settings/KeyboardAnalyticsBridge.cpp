/*
 * Carries the custom keyboard's analytics from the app group's defaults to the app's analytics
 * service, along two separate paths. One turns the keyboard's state and settings into user
 * properties; the other logs the event names the keyboard has queued and then takes them off the
 * queue. Both have an overload that is handed the suite, which may be null, and one that opens it.
 * The queue is shared with the keyboard, which can append between the read and the removal, so the
 * removal compares with the queue as it is by then.
 */
#include "Quillary/Settings/KeyboardAnalyticsBridge.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/CustomKeyboard.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Analytics/Analytics.h"
#include "Platform/Defaults/UserDefaults.h"

namespace quillary {

namespace {

// Holds a list of event names, logged without parameters. New names must go to the end, as the
// flush takes off names from the front.
const QString kEvents = QStringLiteral("keyboard-events");

QString yesOrNo(bool on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

// A list whose every item is a text; anything else is no queue.
std::optional<QStringList> textList(const QVariant &stored)
{
    // The exact types are checked because QVariant would convert on its own: toString() makes "5"
    // of the number 5. One item that is not a text rejects the whole list.
    if (stored.typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    QStringList list;
    for (const QVariant &item : stored.toList()) {
        if (item.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        list.append(item.toString());
    }
    return list;
}

std::shared_ptr<platform::UserDefaults> appGroupSuite()
{
    return platform::UserDefaults::suite(CoreDatabase::appGroupIdentifier());
}

} // namespace

std::vector<KeyboardAnalyticsProperty> keyboardAnalyticsProperties()
{
    const bool installed = isCustomKeyboardInstalled();
    // The suite is opened only when its values are wanted.
    const std::shared_ptr<platform::UserDefaults> suite = installed ? appGroupSuite() : nullptr;
    return keyboardAnalyticsProperties(installed, suite.get());
}

std::vector<KeyboardAnalyticsProperty>
keyboardAnalyticsProperties(bool keyboardInstalled, const platform::UserDefaults *suite)
{
    std::vector<KeyboardAnalyticsProperty> properties;
    properties.emplace_back(QStringLiteral("keyboardInstalled"), yesOrNo(keyboardInstalled));
    // A keyboard that is installed but has not set didStart reports the single property added
    // above. The fallback values of the other keys would otherwise look like settings somebody
    // chose.
    if (!keyboardInstalled || !suite || !suite->boolValue(QStringLiteral("didStart"))) {
        return properties;
    }
    const auto flag = [&](const QString &name, const QString &key) {
        properties.emplace_back(name, yesOrNo(suite->boolValue(key)));
    };
    const auto number = [&](const QString &name, const QString &key) {
        properties.emplace_back(name, QString::number(suite->integer(key)));
    };
    flag(QStringLiteral("keyboardHasFullAccess"), QStringLiteral("hasFullAccess"));
    flag(QStringLiteral("keyboardAutoDismiss"), QStringLiteral("autoDismiss"));
    // The one setting passed on as its stored text; without a text the mode counts as
    // "collection".
    properties.emplace_back(
        QStringLiteral("keyboardSnippetListMode"),
        suite->string(QStringLiteral("snippetListMode")).value_or(QStringLiteral("collection")));
    flag(QStringLiteral("keyboardAutoChange"), QStringLiteral("autoChangeKeyboard"));
    const auto pinned = textList(suite->value(QStringLiteral("pinnedSnippets")));
    // Just the number of pinned snippets is passed on, not the entries themselves. A missing value
    // or one that is no list of texts counts as 0.
    properties.emplace_back(QStringLiteral("keyboardPinnedSnippets"),
                            QString::number(pinned ? pinned->size() : 0));
    number(QStringLiteral("keyboardSortOrder"), QStringLiteral("sortOrder"));
    number(QStringLiteral("keyboardLayout"), QStringLiteral("keyboardLayout"));
    number(QStringLiteral("keyboardSearchMode"), QStringLiteral("searchMode"));
    return properties;
}

void updateKeyboardAnalyticsProperties()
{
    const std::shared_ptr<platform::Analytics> analytics = platform::Analytics::shared();
    for (const auto &[name, value] : keyboardAnalyticsProperties()) {
        if (analytics) {
            analytics->setUserProperty(name, value);
        }
    }
}

void flushKeyboardAnalyticsEvents()
{
    // Kept in a local, so the suite outlives the call that works on its raw pointer. The pointer
    // from Analytics::shared() lives until the end of the call's statement, which is long enough.
    const std::shared_ptr<platform::UserDefaults> suite = appGroupSuite();
    flushKeyboardAnalyticsEvents(suite.get(), platform::Analytics::shared().get());
}

void flushKeyboardAnalyticsEvents(platform::UserDefaults *suite, platform::Analytics *analytics)
{
    if (!suite) {
        return;
    }
    const std::optional<QStringList> queued = textList(suite->value(kEvents));
    if (!queued) {
        return;
    }
    for (const QString &name : *queued) {
        // Without an analytics service nothing is logged, but the names still leave the queue
        // below, so it does not keep growing.
        if (analytics) {
            analytics->logEvent(name, std::nullopt);
        }
    }
    // Only the names just logged leave the queue: the keyboard may have appended more since the
    // read, and those wait for the next activation.
    const bool stored
        = suite->update(kEvents, [&queued](const QVariant &current) -> std::optional<QVariant> {
              const std::optional<QStringList> now = textList(current);
              if (!now) {
                  return std::nullopt;
              }
              qsizetype forwarded = 0;
              // Counts how many of the names read earlier still stand at the front. With [a, b]
              // read and [a, b, c] there now, forwarded is 2 and [c] stays. If the queue has
              // become [c] in the meantime, nothing matches and c is kept. Both sizes are checked,
              // since the queue may have become shorter.
              while (forwarded < queued->size() && forwarded < now->size()
                     && (*now)[forwarded] == (*queued)[forwarded]) {
                  ++forwarded;
              }
              const QStringList rest = now->mid(forwarded);
              if (rest.isEmpty()) {
                  // With nothing left the answer is an invalid QVariant and not an empty list. It
                  // differs from the nullopt above, which stands for a queue that could not be
                  // read as texts.
                  return QVariant();
              }
              return QVariant(rest);
          });
    if (!stored) {
        AppLogger::defaultLogger().error(
            QStringLiteral("The keyboard's forwarded events could not be taken off its queue; they "
                           "will be forwarded again: %1")
                .arg(suite->lastError()));
    }
}

} // namespace quillary
