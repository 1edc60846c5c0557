/*
 * Keeps the keyboard's settings in two stores and gives each a default when nothing fitting is
 * stored. The getters go through a typed reader (boolean, text, integer or texts) to value(),
 * which asks the app group's suite before the standard store; the setters go through setValue(),
 * which writes both and then signals the change. Construction first settles the stores and then
 * converts old titles in the suite, so that the getters find numbers there. Whether the suite
 * takes part is decided anew on each read and write.
 */
#include "Quillary/Settings/KeyboardSettingsRepository.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Defaults/UserDefaults.h"

#include <algorithm>

namespace quillary {

namespace {

// These texts name the values in both stores, so changing one leaves whatever was stored under the
// old name unread.
const QString kAutoDismiss = QStringLiteral("autoDismiss");
const QString kSortOrder = QStringLiteral("sortOrder");
const QString kSearchMode = QStringLiteral("searchMode");
const QString kShowTags = QStringLiteral("showTags");
const QString kSnippetListMode = QStringLiteral("snippetListMode");
const QString kAutoChangeKeyboard = QStringLiteral("autoChangeKeyboard");
const QString kPinnedSnippets = QStringLiteral("pinnedSnippets");
const QString kKeyboardLayout = QStringLiteral("keyboardLayout");
const QString kKeyboardStartScreen = QStringLiteral("keyboardStartScreen");
const QString kKeyboardStartCollection = QStringLiteral("keyboardStartCollection");
const QString kKeyboardLastCollection = QStringLiteral("keyboardLastCollection");
const QString kKeyboardIsSidebarHidden = QStringLiteral("keyboardIsSidebarHidden");
const QString kKeyboardIsTypingOn = QStringLiteral("keyboardIsTypingOn");
const QString kKeyboardHideSuggestions = QStringLiteral("keyboardHideSuggestions");
const QString kKeyboardAutoSwitchToTypingMode = QStringLiteral("keyboardAutoSwitchToTypingMode");
const QString kKeyboardExpandWhileTyping = QStringLiteral("keyboardExpandWhileTyping");
const QString kKeyboardExpandInsideWords = QStringLiteral("keyboardExpandInsideWords");
const QString kKeyboardKeywordPrefix = QStringLiteral("keyboardKeywordPrefix");
const QString kKeyboardRecentEmoji = QStringLiteral("keyboardRecentEmoji");
const QString kKeyboardHapticFeedback = QStringLiteral("keyboardHapticFeedback");
const QString kKeyboardAutoCapitalization = QStringLiteral("keyboardAutoCapitalization");
const QString kCopyRTFToClipboard = QStringLiteral("copyRTFToClipboard");
const QString kUseClipboardInsteadOfSelection = QStringLiteral("useClipboardInsteadOfSelection");
const QString kDontShowFullAccessWarning = QStringLiteral("dontShowFullAccessWarning");
const QString kDontShowCloudWarning = QStringLiteral("dontShowCloudWarning");

// Gives a store in either case, so the settings keep working within the run when the standard one
// cannot be opened; the log entry is then the only sign that they will not outlast it.
std::shared_ptr<platform::UserDefaults> standardOrMemory()
{
    if (auto standard = platform::UserDefaults::standard(QStringLiteral("quillary"))) {
        return standard;
    }
    AppLogger::defaultLogger().error(
        QStringLiteral("The settings folder cannot be used; the keyboard settings are kept in "
                       "memory for this run."));
    return platform::UserDefaults::inMemory();
}

} // namespace

const QStringList &KeyboardSettingsRepository::keys()
{
    // Written out by hand: a key constant added above is not in the list until it is entered here
    // too.
    static const QStringList all {kAutoDismiss,
                                  kSortOrder,
                                  kSearchMode,
                                  kShowTags,
                                  kSnippetListMode,
                                  kAutoChangeKeyboard,
                                  kPinnedSnippets,
                                  kKeyboardLayout,
                                  kKeyboardStartScreen,
                                  kKeyboardStartCollection,
                                  kKeyboardLastCollection,
                                  kKeyboardIsSidebarHidden,
                                  kKeyboardIsTypingOn,
                                  kKeyboardHideSuggestions,
                                  kKeyboardAutoSwitchToTypingMode,
                                  kKeyboardExpandWhileTyping,
                                  kKeyboardExpandInsideWords,
                                  kKeyboardKeywordPrefix,
                                  kKeyboardRecentEmoji,
                                  kKeyboardHapticFeedback,
                                  kKeyboardAutoCapitalization,
                                  kCopyRTFToClipboard,
                                  kUseClipboardInsteadOfSelection,
                                  kDontShowFullAccessWarning,
                                  kDontShowCloudWarning};
    return all;
}

// Delegates, so both ways of construction share the fallback for a null store and the migration.
KeyboardSettingsRepository::KeyboardSettingsRepository(
    std::function<bool()> isSharedStorageAvailable)
    : KeyboardSettingsRepository(standardOrMemory(),
                                 platform::UserDefaults::suite(CoreDatabase::appGroupIdentifier()),
                                 std::move(isSharedStorageAvailable))
{ }

// A null standard store is replaced by one in memory, because value() and setValue() use
// m_userDefaults without a test. The suite may stay null; suiteUsable() covers that.
KeyboardSettingsRepository::KeyboardSettingsRepository(
    std::shared_ptr<platform::UserDefaults> userDefaults,
    std::shared_ptr<platform::UserDefaults> sharedUserDefaults,
    std::function<bool()> isSharedStorageAvailable)
    : m_userDefaults(userDefaults ? std::move(userDefaults) : platform::UserDefaults::inMemory())
    , m_sharedUserDefaults(std::move(sharedUserDefaults))
    , m_isSharedStorageAvailable(std::move(isSharedStorageAvailable))
{
    // Has to come after the members are set, since it uses the suite and the closure. It runs
    // before any getter can be called: a title still stored as text would be read by integer() as
    // 0, whatever it named.
    migrateLegacyValues();
}

platform::Publisher<platform::Unit> KeyboardSettingsRepository::settingsDidChange() const
{
    return m_settingsDidChangeSubject.publisher();
}

// The order of the tests matters: an empty std::function throws when called, so it is checked
// before the call. The closure is asked each time, so its answer may change while the repository
// lives.
bool KeyboardSettingsRepository::suiteUsable() const
{
    return m_sharedUserDefaults && m_isSharedStorageAvailable && m_isSharedStorageAvailable();
}

void KeyboardSettingsRepository::migrateLegacyValues()
{
    // The conversion is tried only during construction; a suite that becomes usable later is not
    // converted by this object.
    if (!suiteUsable()) {
        return;
    }
    // In one locked step each, so a value the keyboard writes meanwhile is not overwritten with
    // the conversion of an older one. A number reads as its decimal text, which is no title.
    const auto convert = [this](const QString &key, auto fromTitle) {
        const bool stored = m_sharedUserDefaults->update(
            key, [&](const QVariant &current) -> std::optional<QVariant> {
                const std::optional<QString> text = platform::UserDefaults::stringOf(current);
                if (!text) {
                    return std::nullopt;
                }
                // Compares with the titles of the current language. A start screen stored as the
                // title of search becomes 4, the toRaw() overload being chosen by the type
                // fromTitle returns.
                if (const auto matched = fromTitle(*text)) {
                    return QVariant(toRaw(*matched));
                }
                return std::nullopt;
            });
        if (!stored) {
            AppLogger::defaultLogger().error(
                QStringLiteral("The keyboard setting %1 could not be converted: %2")
                    .arg(key, m_sharedUserDefaults->lastError()));
        }
    };
    // The function passed must return an optional, because an unmatched text has to be told from a
    // match. keyboardSortOrderFromTitle answers name for such a text and would not fit.
    convert(kKeyboardStartScreen, keyboardStartScreenFromTitle);
    convert(kKeyboardLayout, keyboardLayoutModeFromTitle);
}

// An invalid QVariant is taken as "no such key", and only then is the standard store asked. A
// value written while the suite was unusable is in the standard store alone, so an older one in
// the suite takes precedence once the suite is usable again.
QVariant KeyboardSettingsRepository::value(const QString &key) const
{
    if (suiteUsable()) {
        const QVariant shared = m_sharedUserDefaults->value(key);
        if (shared.isValid()) {
            return shared;
        }
    }
    return m_userDefaults->value(key);
}

void KeyboardSettingsRepository::setValue(const QVariant &value, const QString &key)
{
    // Nothing here can be refused for its type; a store that cannot be written says why in the
    // log, and the other store still gets the value.
    if (!m_userDefaults->setValue(key, value)) {
        AppLogger::defaultLogger().error(
            QStringLiteral("The keyboard setting %1 was not stored: %2")
                .arg(key, m_userDefaults->lastError()));
    }
    // The test short-circuits: an unusable suite is passed over without a log entry, and only a
    // failed write is reported.
    if (suiteUsable() && !m_sharedUserDefaults->setValue(key, value)) {
        AppLogger::defaultLogger().error(
            QStringLiteral("The keyboard setting %1 was not stored in the app group: %2")
                .arg(key, m_sharedUserDefaults->lastError()));
    }
    // Sent after both writes, so a subscriber that reads the settings in response finds the new
    // value. It is also sent when the value is unchanged or a write failed, and it does not say
    // which key was written.
    m_settingsDidChangeSubject.send();
}

// Compares the stored type instead of letting QVariant convert, so an integer 0 stored under
// showTags gives the fallback, true, and not false. A missing key has no type and gives the
// fallback too.
bool KeyboardSettingsRepository::boolean(const QString &key, bool fallback) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : fallback;
}

// Nothing means a missing key or another type. A stored empty string is still a text, so callers
// do not replace it with their default.
std::optional<QString> KeyboardSettingsRepository::text(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return stored.toString();
}

// Accepts only a 64-bit integer; a QVariant holding a plain int fails the test and gives 0. That
// is why toRaw() and toIndex() return qint64. The 0 for a missing value is also the first case of
// the layout, start screen and sort order.
qint64 KeyboardSettingsRepository::integer(const QString &key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::LongLong ? stored.toLongLong() : 0;
}

QStringList KeyboardSettingsRepository::texts(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QVariantList) {
        return {};
    }
    QStringList list;
    for (const QVariant &item : stored.toList()) {
        // One item of another type voids the whole list: "a", 5, "b" gives an empty list, not "a",
        // "b".
        if (item.typeId() != QMetaType::QString) {
            return {};
        }
        list.append(item.toString());
    }
    return list;
}

bool KeyboardSettingsRepository::autoDismiss() const
{
    return boolean(kAutoDismiss, false);
}

void KeyboardSettingsRepository::setAutoDismiss(bool value)
{
    // The bool becomes a QVariant of type Bool, the one type boolean() accepts. The parameter
    // hides the member function value() inside the setters.
    setValue(value, kAutoDismiss);
}

KeyboardSortOrder KeyboardSettingsRepository::sortOrder() const
{
    // A stored 3 gives keyword; 7 is outside the five cases and gives name, as a missing value
    // does through index 0.
    return keyboardSortOrderFromIndex(integer(kSortOrder)).value_or(KeyboardSortOrder::name);
}

void KeyboardSettingsRepository::setSortOrder(KeyboardSortOrder value)
{
    setValue(toIndex(value), kSortOrder);
}

qint64 KeyboardSettingsRepository::searchMode() const
{
    // The number is handed on without a range check, so a caller has to cope with any value,
    // negative ones included.
    return integer(kSearchMode);
}

void KeyboardSettingsRepository::setSearchMode(qint64 value)
{
    setValue(value, kSearchMode);
}

bool KeyboardSettingsRepository::showTags() const
{
    // True until a value is stored, the same start value as KeyboardConfigurationViewModel's
    // m_showTags; the two should change together.
    return boolean(kShowTags, true);
}

void KeyboardSettingsRepository::setShowTags(bool value)
{
    setValue(value, kShowTags);
}

SnippetListMode KeyboardSettingsRepository::snippetListMode() const
{
    const std::optional<QString> raw = text(kSnippetListMode);
    // Stored as text, unlike the other enum settings. Two failures lead to collection: no text
    // stored, and a text that names no mode.
    return raw ? snippetListModeFromRaw(*raw).value_or(SnippetListMode::collection)
               : SnippetListMode::collection;
}

void KeyboardSettingsRepository::setSnippetListMode(SnippetListMode value)
{
    setValue(toRaw(value), kSnippetListMode);
}

bool KeyboardSettingsRepository::autoChangeKeyboard() const
{
    return boolean(kAutoChangeKeyboard, false);
}

void KeyboardSettingsRepository::setAutoChangeKeyboard(bool value)
{
    setValue(value, kAutoChangeKeyboard);
}

QStringList KeyboardSettingsRepository::pinnedSnippets() const
{
    return texts(kPinnedSnippets);
}

void KeyboardSettingsRepository::setPinnedSnippets(const QStringList &value)
{
    setValue(value, kPinnedSnippets);
}

KeyboardLayoutMode KeyboardSettingsRepository::keyboardLayout() const
{
    // A stored 2 gives azerty; 4 is past the last layout and gives qwerty.
    return keyboardLayoutModeFromRaw(integer(kKeyboardLayout)).value_or(KeyboardLayoutMode::qwerty);
}

void KeyboardSettingsRepository::setKeyboardLayout(KeyboardLayoutMode value)
{
    setValue(toRaw(value), kKeyboardLayout);
}

KeyboardStartScreen KeyboardSettingsRepository::keyboardStartScreen() const
{
    // The range ends at 4, search; a stored 5 gives default_.
    return keyboardStartScreenFromRaw(integer(kKeyboardStartScreen))
        .value_or(KeyboardStartScreen::default_);
}

void KeyboardSettingsRepository::setKeyboardStartScreen(KeyboardStartScreen value)
{
    setValue(toRaw(value), kKeyboardStartScreen);
}

QString KeyboardSettingsRepository::keyboardStartCollection() const
{
    // The default is looked up at each call and not stored, so it follows the language of the app
    // until a value is written. From then on the stored text is returned as it is.
    return text(kKeyboardStartCollection).value_or(LocalizedStrings::collections::all());
}

void KeyboardSettingsRepository::setKeyboardStartCollection(const QString &value)
{
    setValue(value, kKeyboardStartCollection);
}

QString KeyboardSettingsRepository::keyboardLastCollection() const
{
    // A null string stands for "none stored"; isEmpty() does not tell it from a stored empty text.
    return text(kKeyboardLastCollection).value_or(QString());
}

void KeyboardSettingsRepository::setKeyboardLastCollection(const QString &value)
{
    setValue(value, kKeyboardLastCollection);
}

bool KeyboardSettingsRepository::keyboardIsSidebarHidden() const
{
    return boolean(kKeyboardIsSidebarHidden, false);
}

void KeyboardSettingsRepository::setKeyboardIsSidebarHidden(bool value)
{
    setValue(value, kKeyboardIsSidebarHidden);
}

bool KeyboardSettingsRepository::keyboardIsTypingOn() const
{
    return boolean(kKeyboardIsTypingOn, false);
}

void KeyboardSettingsRepository::setKeyboardIsTypingOn(bool value)
{
    setValue(value, kKeyboardIsTypingOn);
}

bool KeyboardSettingsRepository::keyboardHideSuggestions() const
{
    // The view model shows the opposite of this value: false here, also the default, means that
    // suggestions are shown.
    return boolean(kKeyboardHideSuggestions, false);
}

void KeyboardSettingsRepository::setKeyboardHideSuggestions(bool value)
{
    setValue(value, kKeyboardHideSuggestions);
}

bool KeyboardSettingsRepository::keyboardAutoSwitchToTypingMode() const
{
    return boolean(kKeyboardAutoSwitchToTypingMode, false);
}

void KeyboardSettingsRepository::setKeyboardAutoSwitchToTypingMode(bool value)
{
    setValue(value, kKeyboardAutoSwitchToTypingMode);
}

bool KeyboardSettingsRepository::keyboardExpandWhileTyping() const
{
    // On by default, so only a stored false turns it off.
    return boolean(kKeyboardExpandWhileTyping, true);
}

void KeyboardSettingsRepository::setKeyboardExpandWhileTyping(bool value)
{
    setValue(value, kKeyboardExpandWhileTyping);
}

bool KeyboardSettingsRepository::keyboardExpandInsideWords() const
{
    return boolean(kKeyboardExpandInsideWords, false);
}

void KeyboardSettingsRepository::setKeyboardExpandInsideWords(bool value)
{
    setValue(value, kKeyboardExpandInsideWords);
}

QString KeyboardSettingsRepository::keyboardKeywordPrefix() const
{
    // Any stored text is returned; it is not checked against the view model's keywordPrefixes().
    return text(kKeyboardKeywordPrefix).value_or(QString());
}

void KeyboardSettingsRepository::setKeyboardKeywordPrefix(const QString &value)
{
    setValue(value, kKeyboardKeywordPrefix);
}

QStringList KeyboardSettingsRepository::keyboardRecentEmoji() const
{
    return texts(kKeyboardRecentEmoji);
}

void KeyboardSettingsRepository::setKeyboardRecentEmoji(const QStringList &value)
{
    // The list is stored in the order given; limiting its length or dropping duplicates is left to
    // the caller.
    setValue(value, kKeyboardRecentEmoji);
}

bool KeyboardSettingsRepository::keyboardHapticFeedback() const
{
    return boolean(kKeyboardHapticFeedback, false);
}

void KeyboardSettingsRepository::setKeyboardHapticFeedback(bool value)
{
    setValue(value, kKeyboardHapticFeedback);
}

bool KeyboardSettingsRepository::keyboardAutoCapitalization() const
{
    // Defaults to true, like the view model's m_autoCapitalization.
    return boolean(kKeyboardAutoCapitalization, true);
}

void KeyboardSettingsRepository::setKeyboardAutoCapitalization(bool value)
{
    setValue(value, kKeyboardAutoCapitalization);
}

bool KeyboardSettingsRepository::copyRTFToClipboard() const
{
    return boolean(kCopyRTFToClipboard, false);
}

void KeyboardSettingsRepository::setCopyRTFToClipboard(bool value)
{
    setValue(value, kCopyRTFToClipboard);
}

bool KeyboardSettingsRepository::useClipboardInsteadOfSelection() const
{
    return boolean(kUseClipboardInsteadOfSelection, false);
}

void KeyboardSettingsRepository::setUseClipboardInsteadOfSelection(bool value)
{
    setValue(value, kUseClipboardInsteadOfSelection);
}

bool KeyboardSettingsRepository::dontShowFullAccessWarning() const
{
    // False until stored, so the absence of a value means the warning has not been turned off;
    // dontShowCloudWarning() works the same way.
    return boolean(kDontShowFullAccessWarning, false);
}

void KeyboardSettingsRepository::setDontShowFullAccessWarning(bool value)
{
    setValue(value, kDontShowFullAccessWarning);
}

bool KeyboardSettingsRepository::dontShowCloudWarning() const
{
    return boolean(kDontShowCloudWarning, false);
}

void KeyboardSettingsRepository::setDontShowCloudWarning(bool value)
{
    setValue(value, kDontShowCloudWarning);
}

} // namespace quillary
