#pragma once

#include "Quillary/Settings/KeyboardSettingValues.h"
#include "Quillary/Store/SnippetListMode.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/PassthroughSubject.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform {
class Analytics;
class UserDefaults;
} // namespace platform

namespace quillary {

class KeyboardSettingsRepositoryProtocol;
class SnippetsRepositoryProtocol;

// The keyboard settings page's state: the 17 settings the page offers, the start-collection
// options and whether the keyboard has full access. Opening the page writes nothing; each setter
// writes its setting through the repository at once, and every return of the app to the
// foreground reads all 17 again and writes them back (so a default becomes a stored value).
class KeyboardConfigurationViewModel
{
public:
    // The keyword prefixes offered, in order; the first, empty, is no prefix.
    static const QStringList &keywordPrefixes();

    // Over the app group's suite for "hasFullAccess" and the process's analytics.
    KeyboardConfigurationViewModel(KeyboardSettingsRepositoryProtocol &settingsRepository,
                                   SnippetsRepositoryProtocol &snippetsRepository);
    KeyboardConfigurationViewModel(KeyboardSettingsRepositoryProtocol &settingsRepository,
                                   SnippetsRepositoryProtocol &snippetsRepository,
                                   std::shared_ptr<platform::UserDefaults> sharedUserDefaults,
                                   std::shared_ptr<platform::Analytics> analytics);
    KeyboardConfigurationViewModel(const KeyboardConfigurationViewModel &) = delete;
    KeyboardConfigurationViewModel &operator=(const KeyboardConfigurationViewModel &) = delete;

    // Sent after any value here changed, so the page shows it.
    platform::PassthroughSubject<platform::Unit> objectWillChange;

    const QStringList &sortOptions() const { return m_sortOptions; }
    const QStringList &allCollections() const { return m_allCollections; }
    bool hasFullAccess() const { return m_hasFullAccess; }

    bool autoDismiss() const { return m_autoDismiss; }
    void setAutoDismiss(bool value);
    bool showTags() const { return m_showTags; }
    void setShowTags(bool value);
    SnippetListMode selectedSnippetListMode() const { return m_selectedSnippetListMode; }
    void setSelectedSnippetListMode(SnippetListMode value);
    bool autoChangeKeyboard() const { return m_autoChangeKeyboard; }
    void setAutoChangeKeyboard(bool value);
    // A sort-order title.
    const QString &selectedSortOrder() const { return m_selectedSortOrder; }
    void setSelectedSortOrder(const QString &value);
    KeyboardLayoutMode selectedKeyboardLayout() const { return m_selectedKeyboardLayout; }
    // Also sets the analytics user property "keyboardLayout" to the raw value in decimal, as the
    // activation's report of the keyboard's state gives it.
    void setSelectedKeyboardLayout(KeyboardLayoutMode value);
    KeyboardStartScreen selectedStartScreen() const { return m_selectedStartScreen; }
    // Also sets the analytics user property "keyboardStartScreen" to the start screen's title.
    void setSelectedStartScreen(KeyboardStartScreen value);
    const QString &selectedStartCollection() const { return m_selectedStartCollection; }
    void setSelectedStartCollection(const QString &value);
    bool hapticFeedback() const { return m_hapticFeedback; }
    void setHapticFeedback(bool value);
    bool autoCapitalization() const { return m_autoCapitalization; }
    void setAutoCapitalization(bool value);
    bool copyRTFToClipboard() const { return m_copyRTFToClipboard; }
    void setCopyRTFToClipboard(bool value);
    bool useClipboardInsteadOfSelection() const { return m_useClipboardInsteadOfSelection; }
    void setUseClipboardInsteadOfSelection(bool value);
    // Stored inverted, as "keyboardHideSuggestions".
    bool showExpanderSuggestions() const { return m_showExpanderSuggestions; }
    void setShowExpanderSuggestions(bool value);
    bool autoSwitchToTypingMode() const { return m_autoSwitchToTypingMode; }
    void setAutoSwitchToTypingMode(bool value);
    bool expandWhileTyping() const { return m_expandWhileTyping; }
    void setExpandWhileTyping(bool value);
    bool expandInsideWords() const { return m_expandInsideWords; }
    void setExpandInsideWords(bool value);
    const QString &keywordPrefix() const { return m_keywordPrefix; }
    void setKeywordPrefix(const QString &value);

private:
    void loadCollections();
    void reloadSettings();
    bool readFullAccess() const;
    void changed();

    QStringList m_sortOptions;
    bool m_autoDismiss = false;
    bool m_showTags = true;
    SnippetListMode m_selectedSnippetListMode = SnippetListMode::collection;
    bool m_autoChangeKeyboard = false;
    QString m_selectedSortOrder;
    KeyboardLayoutMode m_selectedKeyboardLayout = KeyboardLayoutMode::qwerty;
    KeyboardStartScreen m_selectedStartScreen = KeyboardStartScreen::default_;
    QString m_selectedStartCollection;
    bool m_hapticFeedback = false;
    bool m_autoCapitalization = true;
    bool m_copyRTFToClipboard = false;
    bool m_useClipboardInsteadOfSelection = false;
    bool m_showExpanderSuggestions = true;
    bool m_autoSwitchToTypingMode = false;
    bool m_expandWhileTyping = true;
    bool m_expandInsideWords = false;
    QString m_keywordPrefix;
    QStringList m_allCollections;
    bool m_hasFullAccess = false;
    std::vector<platform::Cancellable> m_cancellables;
    KeyboardSettingsRepositoryProtocol &m_settingsRepository;
    SnippetsRepositoryProtocol &m_snippetsRepository;
    std::shared_ptr<platform::UserDefaults> m_sharedUserDefaults;
    std::shared_ptr<platform::Analytics> m_analytics;
};

} // namespace quillary
