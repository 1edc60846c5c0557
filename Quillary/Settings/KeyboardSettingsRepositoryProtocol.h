/*
 * Gives callers typed access to the keyboard's settings through a purely abstract interface: a
 * getter and a setter for each value, and one publisher that announces changes. It holds no state,
 * so where and how the values are kept is up to the class that implements it. A client reads what
 * it needs, subscribes to the publisher, and reads again when that fires.
 */
#pragma once

#include "Quillary/Settings/KeyboardSettingValues.h"
#include "Quillary/Store/SnippetListMode.h"

#include "Platform/Combine/Publisher.h"
#include "Platform/Combine/Unit.h"

#include <QString>
#include <QStringList>

namespace quillary {

// The settings the custom keyboard reads from the app group, one property per key, each key the
// property's name. Getters read the stores anew every time; every setter writes both stores and
// sends settingsDidChange once.
class KeyboardSettingsRepositoryProtocol
{
public:
    // Virtual, so that deleting an implementation through a pointer to this interface runs the
    // implementation's destructor.
    virtual ~KeyboardSettingsRepositoryProtocol() = default;

    // The element is a Unit and carries no value: a subscriber learns that something changed, not
    // which property or to what, and has to call the getters again. Setting two properties in a
    // row sends twice.
    virtual platform::Publisher<platform::Unit> settingsDidChange() const = 0;

    virtual bool autoDismiss() const = 0;
    virtual void setAutoDismiss(bool value) = 0;
    virtual KeyboardSortOrder sortOrder() const = 0;
    virtual void setSortOrder(KeyboardSortOrder value) = 0;
    // A plain integer, unlike the enum-typed modes around it, so the type does not limit which
    // numbers can be passed or come back.
    virtual qint64 searchMode() const = 0;
    virtual void setSearchMode(qint64 value) = 0;
    virtual bool showTags() const = 0;
    virtual void setShowTags(bool value) = 0;
    virtual SnippetListMode snippetListMode() const = 0;
    virtual void setSnippetListMode(SnippetListMode value) = 0;
    virtual bool autoChangeKeyboard() const = 0;
    virtual void setAutoChangeKeyboard(bool value) = 0;
    // The list is read and replaced as a whole. To add one entry, read the list, append to the
    // copy and set it again; that counts as one change.
    virtual QStringList pinnedSnippets() const = 0;
    virtual void setPinnedSnippets(const QStringList &value) = 0;
    virtual KeyboardLayoutMode keyboardLayout() const = 0;
    virtual void setKeyboardLayout(KeyboardLayoutMode value) = 0;
    virtual KeyboardStartScreen keyboardStartScreen() const = 0;
    virtual void setKeyboardStartScreen(KeyboardStartScreen value) = 0;
    virtual QString keyboardStartCollection() const = 0;
    virtual void setKeyboardStartCollection(const QString &value) = 0;
    virtual QString keyboardLastCollection() const = 0;
    virtual void setKeyboardLastCollection(const QString &value) = 0;
    virtual bool keyboardIsSidebarHidden() const = 0;
    virtual void setKeyboardIsSidebarHidden(bool value) = 0;
    virtual bool keyboardIsTypingOn() const = 0;
    virtual void setKeyboardIsTypingOn(bool value) = 0;
    virtual bool keyboardHideSuggestions() const = 0;
    virtual void setKeyboardHideSuggestions(bool value) = 0;
    virtual bool keyboardAutoSwitchToTypingMode() const = 0;
    virtual void setKeyboardAutoSwitchToTypingMode(bool value) = 0;
    virtual bool keyboardExpandWhileTyping() const = 0;
    virtual void setKeyboardExpandWhileTyping(bool value) = 0;
    virtual bool keyboardExpandInsideWords() const = 0;
    virtual void setKeyboardExpandInsideWords(bool value) = 0;
    virtual QString keyboardKeywordPrefix() const = 0;
    virtual void setKeyboardKeywordPrefix(const QString &value) = 0;
    virtual QStringList keyboardRecentEmoji() const = 0;
    virtual void setKeyboardRecentEmoji(const QStringList &value) = 0;
    virtual bool keyboardHapticFeedback() const = 0;
    virtual void setKeyboardHapticFeedback(bool value) = 0;
    virtual bool keyboardAutoCapitalization() const = 0;
    virtual void setKeyboardAutoCapitalization(bool value) = 0;
    virtual bool copyRTFToClipboard() const = 0;
    virtual void setCopyRTFToClipboard(bool value) = 0;
    virtual bool useClipboardInsteadOfSelection() const = 0;
    virtual void setUseClipboardInsteadOfSelection(bool value) = 0;
    virtual bool dontShowFullAccessWarning() const = 0;
    virtual void setDontShowFullAccessWarning(bool value) = 0;
    virtual bool dontShowCloudWarning() const = 0;
    virtual void setDontShowCloudWarning(bool value) = 0;
};

} // namespace quillary
