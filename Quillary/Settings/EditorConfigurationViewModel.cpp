/*
 * Reads and writes the editor and preview settings in two stores, the app's own and the shared
 * suite, and brings stored numbers into the range the page offers. The setters hand the store's
 * success flag to recordShared() or recordStandard(), which keep the outcome for the error line
 * and rebuild the page after a failure. Both font sizes go through changeFontSize(), which gets
 * the storing step as a function. A fresh UUID in refreshTrigger tells the page to read again; the
 * value itself carries nothing.
 */
#include "Quillary/Settings/EditorConfigurationViewModel.h"

#include "Quillary/Settings/FontSizePrompt.h"
#include "Quillary/Settings/SettingsTab.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppNotificationNames.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include "Platform/Notifications/NotificationCenter.h"

#include <algorithm>

namespace quillary {

namespace {

// The suite's spelling of a switch. aiFeatures() takes just the exact "YES" as on, so another
// spelling such as "true" would read back as off.
QString yesOrNo(bool on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

EditorConfigurationViewModel::EditorConfigurationViewModel(
    SettingsRepositoryProtocol &settings, SharedSettingsRepositoryProtocol &sharedSettings,
    AlertServiceProtocol &alerts)
    : EditorConfigurationViewModel(settings, sharedSettings, alerts, keyWindowSettingsTabController)
{ }

EditorConfigurationViewModel::EditorConfigurationViewModel(
    SettingsRepositoryProtocol &settings, SharedSettingsRepositoryProtocol &sharedSettings,
    AlertServiceProtocol &alerts, PresenterLookup presenter)
    : refreshTrigger(QUuid::createUuid())
    , m_settings(settings)
    , m_sharedSettings(sharedSettings)
    , m_alerts(alerts)
    , m_presenter(std::move(presenter))
    , m_status(sharedSettings)
{ }

SnippetListMode EditorConfigurationViewModel::snippetListMode() const
{
    return m_settings.snippetListMode();
}

void EditorConfigurationViewModel::setSnippetListMode(SnippetListMode mode)
{
    // The outcome is recorded before the rebuild, because the page reads errorLine() while it
    // rebuilds.
    recordStandard(m_settings.setSnippetListMode(mode));
    rebuild();
    platform::NotificationCenter::defaultCenter().post(AppNotificationNames::reloadSnippets());
}

int EditorConfigurationViewModel::editorFontSize() const
{
    const std::optional<qint64> stored
        = m_sharedSettings.integer(SharedSettingsKeys::editorFontSize());
    if (!stored) {
        return FontSizePrompt::defaultSize;
    }
    // Clamped as 64 bits before the cast, so a huge number cannot wrap into the range: 4294967306
    // would become 10 if cast first, but gives 30 here. A stored 4 gives 9.
    return int(std::clamp<qint64>(*stored, FontSizePrompt::minimum, FontSizePrompt::maximum));
}

bool EditorConfigurationViewModel::aiFeatures() const
{
    return m_sharedSettings.boolean(SharedSettingsKeys::editorAIFeatures());
}

void EditorConfigurationViewModel::setAIFeatures(bool on)
{
    recordShared(m_sharedSettings.setString(yesOrNo(on), SharedSettingsKeys::editorAIFeatures()));
    // Logged after a failed write too, so the event tells what was chosen and not what the store
    // holds.
    logEvent(AnalyticsEvent::editorConfigChangedAIFeatures,
             QVariantMap {{QStringLiteral("value"), yesOrNo(on)}});
}

int EditorConfigurationViewModel::previewFontSize() const
{
    return int(std::clamp<qint64>(m_settings.previewFontSize(), FontSizePrompt::minimum,
                                  FontSizePrompt::maximum));
}

bool EditorConfigurationViewModel::previewWordWrap() const
{
    return m_settings.previewWordWrap();
}

void EditorConfigurationViewModel::setPreviewWordWrap(bool on)
{
    recordStandard(m_settings.setPreviewWordWrap(on));
    logEvent(AnalyticsEvent::editorConfigChangedWordWrap,
             QVariantMap {{QStringLiteral("value"), yesOrNo(on)}});
}

QCoro::Task<void> EditorConfigurationViewModel::changeEditorFontSize()
{
    return changeFontSize(
        editorFontSize(),
        [this](int size) {
            // Written as decimal text, such as "14", which editorFontSize() gets back as a number
            // through integer().
            recordShared(m_sharedSettings.setString(QString::number(size),
                                                    SharedSettingsKeys::editorFontSize()));
        },
        AnalyticsEvent::editorConfigChangedEditorFont);
}

QCoro::Task<void> EditorConfigurationViewModel::changePreviewFontSize()
{
    return changeFontSize(
        previewFontSize(),
        [this](int size) { recordStandard(m_settings.setPreviewFontSize(size)); },
        AnalyticsEvent::editorConfigChangedPreviewFont);
}

QCoro::Task<void> EditorConfigurationViewModel::changeFontSize(int current,
                                                               std::function<void(int)> store,
                                                               AnalyticsEvent event)
{
    // The prompt can still be open when the page and this model are destroyed. m_alive dies with
    // the model, so the weak pointer tells after the wait whether members may still be used. The
    // check has to stay ahead of store() and rebuild(), which both use them.
    const std::weak_ptr<bool> alive = m_alive;
    const std::optional<int> size = co_await FontSizePrompt::ask(m_alerts, m_presenter(), current);
    if (!size || alive.expired()) {
        co_return;
    }
    store(*size);
    logEvent(event);
    // After a successful write this is what brings the new number into the row, since the record
    // methods rebuild just for a failure.
    rebuild();
}

void EditorConfigurationViewModel::rebuild()
{
    refreshTrigger = QUuid::createUuid();
}

void EditorConfigurationViewModel::recordShared(bool stored)
{
    // The reason is read right after the failed write, before another call on the store can
    // replace it. It is recorded before the rebuild, so the page finds it in errorLine().
    m_status.recordWrite(stored, stored ? QString() : m_sharedSettings.lastError());
    if (!stored) {
        rebuild();
    }
}

void EditorConfigurationViewModel::recordStandard(bool stored)
{
    m_status.recordWrite(stored, stored ? QString() : m_settings.lastError());
    if (!stored) {
        rebuild();
    }
}

} // namespace quillary
