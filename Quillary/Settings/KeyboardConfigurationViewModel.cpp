/*
 * Holds the keyboard settings in memory for the page and passes each change on to the settings
 * repository. A setter updates the member, stores the value and then announces the change, in that
 * order, so an observer reads the new state from both places. The constructor loads the members
 * directly, without storing anything. After that, database changes rebuild the list of
 * collections, and the app's return to the foreground reads all settings again through the same
 * setters.
 */
#include "Quillary/Settings/KeyboardConfigurationViewModel.h"

#include "Quillary/App/AppActivation.h"
#include "Quillary/Settings/KeyboardSettingsRepositoryProtocol.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DatabaseChanges.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Analytics/Analytics.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <algorithm>

namespace quillary {

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid. It has 36 entries: the empty prefix first, then one for each of the 35
// code points, in the order written.
const QStringList &KeyboardConfigurationViewModel::keywordPrefixes()
{
    // Written as code points: several of them have ASCII look-alikes that are not what the
    // keyboard compares with.
    static const QStringList prefixes = [] {
        const char32_t points[]
            = {0x005B, 0x005D, 0x007B, 0x007D, 0x0023, 0x0025, 0x005E, 0x002A, 0x002B,
               0x003D, 0x005F, 0x005C, 0x007C, 0x007E, 0x003C, 0x003E, 0x20AC, 0xFFE1,
               0xFFE5, 0x2022, 0x002E, 0x002C, 0x003F, 0x0021, 0x2032, 0x002D, 0x002F,
               0x003A, 0x003B, 0x0028, 0x0029, 0x0024, 0x0026, 0x0040, 0x0022};
        QStringList list {QString()};
        for (const char32_t point : points) {
            // The length of 1 is required because point is a single value with no terminator after
            // it.
            list.append(QString::fromUcs4(&point, 1));
        }
        return list;
    }();
    return prefixes;
}

// Uses the suite shared through the app group, which this class reads only for the full access
// flag, and the process's analytics.
KeyboardConfigurationViewModel::KeyboardConfigurationViewModel(
    KeyboardSettingsRepositoryProtocol &settingsRepository,
    SnippetsRepositoryProtocol &snippetsRepository)
    : KeyboardConfigurationViewModel(
        settingsRepository, snippetsRepository,
        platform::UserDefaults::suite(CoreDatabase::appGroupIdentifier()),
        platform::Analytics::shared())
{ }

// Either pointer may be null. Without the shared defaults, full access reads as false; without
// analytics, the user properties are not set.
KeyboardConfigurationViewModel::KeyboardConfigurationViewModel(
    KeyboardSettingsRepositoryProtocol &settingsRepository,
    SnippetsRepositoryProtocol &snippetsRepository,
    std::shared_ptr<platform::UserDefaults> sharedUserDefaults,
    std::shared_ptr<platform::Analytics> analytics)
    : m_settingsRepository(settingsRepository)
    , m_snippetsRepository(snippetsRepository)
    , m_sharedUserDefaults(std::move(sharedUserDefaults))
    , m_analytics(std::move(analytics))
{
    for (const KeyboardSortOrder order : allKeyboardSortOrders()) {
        m_sortOptions.append(title(order));
    }
    // The initial values only; nothing is written when the page opens.
    KeyboardSettingsRepositoryProtocol &s = m_settingsRepository;
    m_autoDismiss = s.autoDismiss();
    m_showTags = s.showTags();
    m_selectedSnippetListMode = s.snippetListMode();
    m_autoChangeKeyboard = s.autoChangeKeyboard();
    m_selectedSortOrder = title(s.sortOrder());
    m_selectedKeyboardLayout = s.keyboardLayout();
    m_selectedStartScreen = s.keyboardStartScreen();
    m_selectedStartCollection = s.keyboardStartCollection();
    m_hapticFeedback = s.keyboardHapticFeedback();
    m_autoCapitalization = s.keyboardAutoCapitalization();
    m_copyRTFToClipboard = s.copyRTFToClipboard();
    m_useClipboardInsteadOfSelection = s.useClipboardInsteadOfSelection();
    // The repository stores the opposite sense, hiding, so a stored true becomes false here.
    // setShowExpanderSuggestions turns it back when writing.
    m_showExpanderSuggestions = !s.keyboardHideSuggestions();
    m_autoSwitchToTypingMode = s.keyboardAutoSwitchToTypingMode();
    m_expandWhileTyping = s.keyboardExpandWhileTyping();
    m_expandInsideWords = s.keyboardExpandInsideWords();
    m_keywordPrefix = s.keyboardKeywordPrefix();
    m_hasFullAccess = readFullAccess();
    // Must follow the loading of m_selectedStartCollection, which it compares with the list. The
    // change it announces reaches no one yet, since nobody can subscribe before construction ends.
    loadCollections();
    // Any change set triggers a reload; its contents are not examined. Both handlers capture this,
    // and their subscriptions are held in m_cancellables.
    m_cancellables.push_back(m_snippetsRepository.changesetPublisher().sink(
        [this](const DatabaseChanges &) { loadCollections(); }));
    m_cancellables.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        AppActivation::willEnterForegroundNotification(),
        [this](const platform::Notification &) { reloadSettings(); }));
}

bool KeyboardConfigurationViewModel::readFullAccess() const
{
    return m_sharedUserDefaults && m_sharedUserDefaults->boolValue(QStringLiteral("hasFullAccess"));
}

// Despite the publisher's name, this is sent after the members have been updated. The page relies
// on that, because its refresh() reads the new values at once.
void KeyboardConfigurationViewModel::changed()
{
    objectWillChange.send();
}

// Builds the choices for the start collection: the pins entry first, then the repository's
// collections, and last the selected one if it is not among them. With "Travel" selected and only
// "Work" in the repository, the list is pins, "Work", "Travel".
void KeyboardConfigurationViewModel::loadCollections()
{
    QStringList collections {LocalizedStrings::keyboard::pins::collectionName()};
    collections.append(m_snippetsRepository.collections());
    // Names are compared without regard to case, so a selected "work" is not added beside an
    // existing "Work".
    const QString selected = m_selectedStartCollection.toLower();
    const bool listed
        = std::any_of(collections.begin(), collections.end(),
                      [&](const QString &name) { return name.toLower() == selected; });
    if (!listed) {
        collections.append(m_selectedStartCollection);
    }
    m_allCollections = collections;
    changed();
}

// Goes through the setters, so each value read is also stored again, and the layout and start
// screen properties are set on the analytics again. One reload announces 18 changes: 17 from the
// setters and one for full access.
void KeyboardConfigurationViewModel::reloadSettings()
{
    KeyboardSettingsRepositoryProtocol &s = m_settingsRepository;
    setAutoDismiss(s.autoDismiss());
    setAutoChangeKeyboard(s.autoChangeKeyboard());
    // The order is turned into a title here and back into the enum by the setter, so the two
    // conversions must agree for the stored order to survive a reload.
    setSelectedSortOrder(title(s.sortOrder()));
    setShowTags(s.showTags());
    setSelectedSnippetListMode(s.snippetListMode());
    setSelectedKeyboardLayout(s.keyboardLayout());
    setSelectedStartScreen(s.keyboardStartScreen());
    setSelectedStartCollection(s.keyboardStartCollection());
    setHapticFeedback(s.keyboardHapticFeedback());
    setAutoCapitalization(s.keyboardAutoCapitalization());
    setCopyRTFToClipboard(s.copyRTFToClipboard());
    setUseClipboardInsteadOfSelection(s.useClipboardInsteadOfSelection());
    setShowExpanderSuggestions(!s.keyboardHideSuggestions());
    setAutoSwitchToTypingMode(s.keyboardAutoSwitchToTypingMode());
    setExpandWhileTyping(s.keyboardExpandWhileTyping());
    setExpandInsideWords(s.keyboardExpandInsideWords());
    // Full access is only read in this class and has no setter, so its change is announced by
    // hand.
    m_hasFullAccess = readFullAccess();
    changed();
    setKeywordPrefix(s.keyboardKeywordPrefix());
}

// This setter shows the pattern the others follow. There is no test for an equal value: setting
// the same one again still stores and announces it.
void KeyboardConfigurationViewModel::setAutoDismiss(bool value)
{
    m_autoDismiss = value;
    m_settingsRepository.setAutoDismiss(value);
    changed();
}

void KeyboardConfigurationViewModel::setShowTags(bool value)
{
    m_showTags = value;
    m_settingsRepository.setShowTags(value);
    changed();
}

void KeyboardConfigurationViewModel::setSelectedSnippetListMode(SnippetListMode value)
{
    m_selectedSnippetListMode = value;
    m_settingsRepository.setSnippetListMode(value);
    changed();
}

void KeyboardConfigurationViewModel::setAutoChangeKeyboard(bool value)
{
    m_autoChangeKeyboard = value;
    m_settingsRepository.setAutoChangeKeyboard(value);
    changed();
}

// Takes a title from sortOptions(), not a raw value; the enum is worked out only for storing.
void KeyboardConfigurationViewModel::setSelectedSortOrder(const QString &value)
{
    m_selectedSortOrder = value;
    m_settingsRepository.setSortOrder(keyboardSortOrderFromTitle(value));
    changed();
}

void KeyboardConfigurationViewModel::setSelectedKeyboardLayout(KeyboardLayoutMode value)
{
    m_selectedKeyboardLayout = value;
    m_settingsRepository.setKeyboardLayout(value);
    if (m_analytics) {
        // Reported as the raw value in decimal digits, whereas the start screen below is reported
        // by its title.
        m_analytics->setUserProperty(QStringLiteral("keyboardLayout"),
                                     QString::number(toRaw(value)));
    }
    changed();
}

void KeyboardConfigurationViewModel::setSelectedStartScreen(KeyboardStartScreen value)
{
    m_selectedStartScreen = value;
    m_settingsRepository.setKeyboardStartScreen(value);
    if (m_analytics) {
        m_analytics->setUserProperty(QStringLiteral("keyboardStartScreen"), title(value));
    }
    changed();
}

void KeyboardConfigurationViewModel::setSelectedStartCollection(const QString &value)
{
    m_selectedStartCollection = value;
    m_settingsRepository.setKeyboardStartCollection(value);
    changed();
}

void KeyboardConfigurationViewModel::setHapticFeedback(bool value)
{
    m_hapticFeedback = value;
    m_settingsRepository.setKeyboardHapticFeedback(value);
    changed();
}

void KeyboardConfigurationViewModel::setAutoCapitalization(bool value)
{
    m_autoCapitalization = value;
    m_settingsRepository.setKeyboardAutoCapitalization(value);
    changed();
}

void KeyboardConfigurationViewModel::setCopyRTFToClipboard(bool value)
{
    m_copyRTFToClipboard = value;
    m_settingsRepository.setCopyRTFToClipboard(value);
    changed();
}

void KeyboardConfigurationViewModel::setUseClipboardInsteadOfSelection(bool value)
{
    m_useClipboardInsteadOfSelection = value;
    m_settingsRepository.setUseClipboardInsteadOfSelection(value);
    changed();
}

// Stored negated: showing suggestions writes false to the hide setting.
void KeyboardConfigurationViewModel::setShowExpanderSuggestions(bool value)
{
    m_showExpanderSuggestions = value;
    m_settingsRepository.setKeyboardHideSuggestions(!value);
    changed();
}

void KeyboardConfigurationViewModel::setAutoSwitchToTypingMode(bool value)
{
    m_autoSwitchToTypingMode = value;
    m_settingsRepository.setKeyboardAutoSwitchToTypingMode(value);
    changed();
}

// Changes this one setting only. The prefix, inside-words and typing mode settings keep their
// values, and the page decides from this flag which of them to show.
void KeyboardConfigurationViewModel::setExpandWhileTyping(bool value)
{
    m_expandWhileTyping = value;
    m_settingsRepository.setKeyboardExpandWhileTyping(value);
    changed();
}

void KeyboardConfigurationViewModel::setExpandInsideWords(bool value)
{
    m_expandInsideWords = value;
    m_settingsRepository.setKeyboardExpandInsideWords(value);
    changed();
}

// The value is stored as given, without a check against keywordPrefixes(). A prefix outside that
// list is kept, and the page's picker then shows no selection.
void KeyboardConfigurationViewModel::setKeywordPrefix(const QString &value)
{
    m_keywordPrefix = value;
    m_settingsRepository.setKeyboardKeywordPrefix(value);
    changed();
}

} // namespace quillary
