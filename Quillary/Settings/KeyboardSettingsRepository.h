#pragma once

#include "Quillary/Settings/KeyboardSettingsRepositoryProtocol.h"

#include "Platform/Combine/PassthroughSubject.h"

#include <QVariant>

#include <functional>
#include <memory>

namespace platform {
class UserDefaults;
}

namespace quillary {

// The keyboard's settings, written into the app's standard defaults and into the app group's
// suite, where the keyboard reads them. A key the suite holds is read from there, whatever it holds
// (a value of the wrong type gives the property's default; the standard store is not asked); only
// a key the suite lacks is read from the standard store. Stored forms are the defaults' own types:
// booleans, integers (indices and raw values), strings and lists of strings.
class KeyboardSettingsRepository : public KeyboardSettingsRepositoryProtocol
{
public:
    // The keys, in the order of the properties.
    static const QStringList &keys();

    // Over the app's standard defaults and the suite "group.renvaldor.Quillary".
    explicit KeyboardSettingsRepository(std::function<bool()> isSharedStorageAvailable);
    // Over given stores (tests). No suite, or a closure answering false, leaves the suite alone.
    KeyboardSettingsRepository(std::shared_ptr<platform::UserDefaults> userDefaults,
                               std::shared_ptr<platform::UserDefaults> sharedUserDefaults,
                               std::function<bool()> isSharedStorageAvailable);

    platform::Publisher<platform::Unit> settingsDidChange() const override;

    bool autoDismiss() const override;
    void setAutoDismiss(bool value) override;
    KeyboardSortOrder sortOrder() const override;
    void setSortOrder(KeyboardSortOrder value) override;
    qint64 searchMode() const override;
    void setSearchMode(qint64 value) override;
    bool showTags() const override;
    void setShowTags(bool value) override;
    SnippetListMode snippetListMode() const override;
    void setSnippetListMode(SnippetListMode value) override;
    bool autoChangeKeyboard() const override;
    void setAutoChangeKeyboard(bool value) override;
    QStringList pinnedSnippets() const override;
    void setPinnedSnippets(const QStringList &value) override;
    KeyboardLayoutMode keyboardLayout() const override;
    void setKeyboardLayout(KeyboardLayoutMode value) override;
    KeyboardStartScreen keyboardStartScreen() const override;
    void setKeyboardStartScreen(KeyboardStartScreen value) override;
    QString keyboardStartCollection() const override;
    void setKeyboardStartCollection(const QString &value) override;
    QString keyboardLastCollection() const override;
    void setKeyboardLastCollection(const QString &value) override;
    bool keyboardIsSidebarHidden() const override;
    void setKeyboardIsSidebarHidden(bool value) override;
    bool keyboardIsTypingOn() const override;
    void setKeyboardIsTypingOn(bool value) override;
    bool keyboardHideSuggestions() const override;
    void setKeyboardHideSuggestions(bool value) override;
    bool keyboardAutoSwitchToTypingMode() const override;
    void setKeyboardAutoSwitchToTypingMode(bool value) override;
    bool keyboardExpandWhileTyping() const override;
    void setKeyboardExpandWhileTyping(bool value) override;
    bool keyboardExpandInsideWords() const override;
    void setKeyboardExpandInsideWords(bool value) override;
    QString keyboardKeywordPrefix() const override;
    void setKeyboardKeywordPrefix(const QString &value) override;
    QStringList keyboardRecentEmoji() const override;
    void setKeyboardRecentEmoji(const QStringList &value) override;
    bool keyboardHapticFeedback() const override;
    void setKeyboardHapticFeedback(bool value) override;
    bool keyboardAutoCapitalization() const override;
    void setKeyboardAutoCapitalization(bool value) override;
    bool copyRTFToClipboard() const override;
    void setCopyRTFToClipboard(bool value) override;
    bool useClipboardInsteadOfSelection() const override;
    void setUseClipboardInsteadOfSelection(bool value) override;
    bool dontShowFullAccessWarning() const override;
    void setDontShowFullAccessWarning(bool value) override;
    bool dontShowCloudWarning() const override;
    void setDontShowCloudWarning(bool value) override;

private:
    bool suiteUsable() const;
    // Older versions stored the start screen and the layout as their localized titles; the suite
    // gets their raw values. Sends nothing.
    void migrateLegacyValues();
    QVariant value(const QString &key) const;
    void setValue(const QVariant &value, const QString &key);

    bool boolean(const QString &key, bool fallback) const;
    std::optional<QString> text(const QString &key) const;
    qint64 integer(const QString &key) const;
    QStringList texts(const QString &key) const;

    platform::PassthroughSubject<platform::Unit> m_settingsDidChangeSubject;
    std::shared_ptr<platform::UserDefaults> m_userDefaults;
    std::shared_ptr<platform::UserDefaults> m_sharedUserDefaults;
    std::function<bool()> m_isSharedStorageAvailable;
};

} // namespace quillary
