#pragma once

#include "Quillary/Settings/SettingsPageStatus.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Store/SnippetListMode.h"

#include "Platform/Combine/Published.h"

#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class ViewController;
}

namespace quillary {

class AlertServiceProtocol;
class SettingsRepositoryProtocol;
class SharedSettingsRepositoryProtocol;

// The editor and preview settings: the row mode, the preview's font size and line wrapping in the
// app's own settings, the editor's font size and AI features in the shared suite (so the share
// entry reads them too). Nothing is kept here: every read goes to its store, and every write goes
// straight into it, so the settings repository's change signal is not sent.
class EditorConfigurationViewModel
{
public:
    // The controller the font-size prompt is presented on; none means no prompt.
    using PresenterLookup = std::function<platform::ViewController *()>;

    // The prompt goes to the settings tab's controller of the main controller.
    EditorConfigurationViewModel(SettingsRepositoryProtocol &settings,
                                 SharedSettingsRepositoryProtocol &sharedSettings,
                                 AlertServiceProtocol &alerts);
    EditorConfigurationViewModel(SettingsRepositoryProtocol &settings,
                                 SharedSettingsRepositoryProtocol &sharedSettings,
                                 AlertServiceProtocol &alerts, PresenterLookup presenter);
    EditorConfigurationViewModel(const EditorConfigurationViewModel &) = delete;
    EditorConfigurationViewModel &operator=(const EditorConfigurationViewModel &) = delete;

    // A new value whenever the page must read every setting again.
    platform::Published<QUuid> refreshTrigger;

    // The collection for a stored value that names no mode.
    SnippetListMode snippetListMode() const;
    // Stores the raw value, rebuilds and posts reloadSnippets.
    void setSnippetListMode(SnippetListMode mode);

    // 13 when absent or not a whole number, else the stored number kept within 9 to 30.
    int editorFontSize() const;
    // Only the exact "YES" is on.
    bool aiFeatures() const;
    void setAIFeatures(bool on);
    int previewFontSize() const;
    bool previewWordWrap() const;
    void setPreviewWordWrap(bool on);

    // Ask for a size (the current one filled in) and store what the answer gives.
    QCoro::Task<void> changeEditorFontSize();
    QCoro::Task<void> changePreviewFontSize();

    bool isSuiteAvailable() const { return m_status.isSuiteAvailable(); }
    std::optional<QString> errorLine() const { return m_status.errorLine(); }

private:
    // The prompt with the current size; a size it gives is stored, logged and rebuilds the page.
    QCoro::Task<void> changeFontSize(int current, std::function<void(int)> store,
                                     AnalyticsEvent event);
    void rebuild();
    // Records the outcome; a write that was not stored rebuilds the page, so it shows the stored
    // value and the reason.
    void recordShared(bool stored);
    void recordStandard(bool stored);

    SettingsRepositoryProtocol &m_settings;
    SharedSettingsRepositoryProtocol &m_sharedSettings;
    AlertServiceProtocol &m_alerts;
    PresenterLookup m_presenter;
    SettingsPageStatus m_status;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillary
