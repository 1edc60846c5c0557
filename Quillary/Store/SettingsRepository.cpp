/*
 * Reads and writes the app's settings through one UserDefaults object. Every write goes through
 * storeValue, directly or by way of setJSON, and returns whether it was stored. Some setters then
 * send on m_settingsDidChangeSubject, only after a successful write, so a subscriber that reads
 * the setting back finds the new value. Maps are kept as JSON text and the review date as a number
 * of seconds.
 */
#include "Quillary/Store/SettingsRepository.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Store/DefaultsWriting.h"

#include "Platform/Defaults/UserDefaults.h"

namespace quillary {

namespace {

// These strings are the names under which values are already saved. After a change to one of them
// the old value is no longer found, and the getter answers as if it had never been set.
const QString onboardingFinishedKey = QStringLiteral("onboardingFinished");
const QString lastReviewMilestoneKey = QStringLiteral("lastReviewMilestone");
const QString lastOnboardingStepKey = QStringLiteral("lastOnboardingStep");
const QString sharedSnippetsKey = QStringLiteral("sharedSnippets");
const QString createdCloudKitSharesKey = QStringLiteral("createdCloudKitShares");
const QString lastReviewRequestKey = QStringLiteral("lastReviewRequest");
const QString markdownPreviewKey = QStringLiteral("isMarkdownPreviewEnabled");
const QString htmlPreviewKey = QStringLiteral("isHTMLPreviewEnabled");
const QString previewWordWrapKey = QStringLiteral("previewWordWrap");
const QString previewFontSizeKey = QStringLiteral("previewFontSize");
const QString snippetListModeKey = QStringLiteral("snippetListMode");
const QString skipInitialDatabaseKey = QStringLiteral("skipInitialDatabase");
const QString didShowSharedSnippetInfoKey = QStringLiteral("didShowSharedSnippetInfo");
const QString whatsNewDisplayedKey = QStringLiteral("whatsNewDisplayed12068");

constexpr qint64 defaultPreviewFontSize = 13;

// Stands between the constructor's argument and m_userDefaults, so that the other methods can use
// the pointer without a null check.
std::shared_ptr<platform::UserDefaults> orInMemory(std::shared_ptr<platform::UserDefaults> defaults)
{
    if (defaults) {
        return defaults;
    }
    AppLogger(QStringLiteral("config"))
        .error(QStringLiteral("The app's settings file is not available; settings are kept "
                              "until the app quits"),
               true);
    return platform::UserDefaults::inMemory();
}

} // namespace

SettingsRepository::SettingsRepository(std::shared_ptr<platform::UserDefaults> userDefaults)
    : m_userDefaults(orInMemory(std::move(userDefaults)))
{ }

platform::Publisher<platform::Unit> SettingsRepository::settingsDidChangePublisher() const
{
    return m_settingsDidChangeSubject.publisher();
}

// A failed encoding does not show up here: setJSON throws before the defaults are touched.
QString SettingsRepository::lastError() const
{
    return m_userDefaults->lastError();
}

bool SettingsRepository::storeValue(const QString &key, const QVariant &value)
{
    return writeDefaultsValue(*m_userDefaults, key, value);
}

// The contains check tells a key never written from a stored false. With a fallback of true, a
// missing key gives true while a stored false stays false.
bool SettingsRepository::boolOr(const QString &key, bool fallback) const
{
    return m_userDefaults->contains(key) ? m_userDefaults->boolValue(key) : fallback;
}

// Missing text and undecodable text both give an empty T, which a caller cannot tell from a stored
// empty one. Only JSONCodingError is caught; another exception reaches the caller. The template is
// defined in this source file, so code elsewhere cannot instantiate it for a new type.
template<typename T>
T SettingsRepository::decodedOrEmpty(const QString &key) const
{
    const std::optional<QString> text = m_userDefaults->string(key);
    if (!text) {
        return T {};
    }
    try {
        return decodeJSON<T>(*text);
    } catch (const JSONCodingError &) {
        // An unreadable value reads as empty and is replaced by the next write.
        return T {};
    }
}

bool SettingsRepository::onboardingFinished() const
{
    return m_userDefaults->boolValue(onboardingFinishedKey);
}

bool SettingsRepository::setOnboardingFinished(bool value)
{
    if (!storeValue(onboardingFinishedKey, value)) {
        return false;
    }
    // Nothing compares old and new, so storing the same value again signals too. The other
    // signalling setters follow the same pattern.
    m_settingsDidChangeSubject.send();
    return true;
}

qint64 SettingsRepository::lastReviewMilestone() const
{
    return m_userDefaults->integer(lastReviewMilestoneKey);
}

bool SettingsRepository::setLastReviewMilestone(qint64 value)
{
    if (!storeValue(lastReviewMilestoneKey, value)) {
        return false;
    }
    m_settingsDidChangeSubject.send();
    return true;
}

qint64 SettingsRepository::lastOnboardingStep() const
{
    return m_userDefaults->integer(lastOnboardingStepKey);
}

bool SettingsRepository::setLastOnboardingStep(qint64 value)
{
    if (!storeValue(lastOnboardingStepKey, value)) {
        return false;
    }
    m_settingsDidChangeSubject.send();
    return true;
}

std::map<QString, SharedSnippet> SettingsRepository::sharedSnippets() const
{
    return decodedOrEmpty<std::map<QString, SharedSnippet>>(sharedSnippetsKey);
}

bool SettingsRepository::setSharedSnippets(const std::map<QString, SharedSnippet> &value)
{
    if (!setJSON(value, sharedSnippetsKey)) {
        return false;
    }
    m_settingsDidChangeSubject.send();
    return true;
}

std::map<QString, QString> SettingsRepository::createdCloudKitShares() const
{
    return decodedOrEmpty<std::map<QString, QString>>(createdCloudKitSharesKey);
}

// Sends no signal, unlike setSharedSnippets, so an observer of the publisher does not learn of
// this write.
bool SettingsRepository::setCreatedCloudKitShares(const std::map<QString, QString> &value)
{
    return setJSON(value, createdCloudKitSharesKey);
}

std::optional<QDateTime> SettingsRepository::lastReviewRequest() const
{
    // Without this check a missing key would still be read as a number and turned into a date.
    if (!m_userDefaults->contains(lastReviewRequestKey)) {
        return std::nullopt;
    }
    // Counted from 1970, not from 2001 as in the library's JSON documents; mixing the two would
    // shift a date by 31 years. A stored 1.5 is 1500 ms after the start of 1970.
    const double seconds = m_userDefaults->doubleValue(lastReviewRequestKey);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000.0), Qt::UTC);
}

bool SettingsRepository::setLastReviewRequest(const std::optional<QDateTime> &value)
{
    // An invalid QVariant stands for no value. This path returns before the send, so removing the
    // date is not signalled.
    if (!value) {
        return storeValue(lastReviewRequestKey, QVariant());
    }
    const double seconds = static_cast<double>(value->toMSecsSinceEpoch()) / 1000.0;
    if (!storeValue(lastReviewRequestKey, seconds)) {
        return false;
    }
    m_settingsDidChangeSubject.send();
    return true;
}

// The preview counts as enabled until false is stored.
bool SettingsRepository::isMarkdownPreviewEnabled() const
{
    return boolOr(markdownPreviewKey, true);
}

// From here to the end of the class no setter sends a signal; the result of the write is all the
// caller gets.
bool SettingsRepository::setMarkdownPreviewEnabled(bool value)
{
    return storeValue(markdownPreviewKey, value);
}

bool SettingsRepository::isHTMLPreviewEnabled() const
{
    return boolOr(htmlPreviewKey, true);
}

bool SettingsRepository::setHTMLPreviewEnabled(bool value)
{
    return storeValue(htmlPreviewKey, value);
}

bool SettingsRepository::previewWordWrap() const
{
    return boolOr(previewWordWrapKey, true);
}

bool SettingsRepository::setPreviewWordWrap(bool value)
{
    return storeValue(previewWordWrapKey, value);
}

qint64 SettingsRepository::previewFontSize() const
{
    // Only a missing key gives the default; a stored number is returned unchanged.
    return m_userDefaults->contains(previewFontSizeKey)
        ? m_userDefaults->integer(previewFontSizeKey)
        : defaultPreviewFontSize;
}

bool SettingsRepository::setPreviewFontSize(qint64 value)
{
    return storeValue(previewFontSizeKey, value);
}

SnippetListMode SettingsRepository::snippetListMode() const
{
    const std::optional<QString> raw = m_userDefaults->string(snippetListModeKey);
    // Two cases end in collection: no stored text, and text that snippetListModeFromRaw does not
    // know. It must keep recognising what toRaw writes, or a saved mode silently reads as
    // collection.
    return raw ? snippetListModeFromRaw(*raw).value_or(SnippetListMode::collection)
               : SnippetListMode::collection;
}

bool SettingsRepository::setSnippetListMode(SnippetListMode value)
{
    return storeValue(snippetListModeKey, toRaw(value));
}

// Has no contains check as boolOr does: for a key never written the answer is whatever boolValue
// gives. The flags below read the same way.
bool SettingsRepository::skipInitialDatabase() const
{
    return m_userDefaults->boolValue(skipInitialDatabaseKey);
}

bool SettingsRepository::setSkipInitialDatabase(bool value)
{
    return storeValue(skipInitialDatabaseKey, value);
}

bool SettingsRepository::didShowSharedSnippetInfo() const
{
    return m_userDefaults->boolValue(didShowSharedSnippetInfoKey);
}

bool SettingsRepository::setDidShowSharedSnippetInfo(bool value)
{
    return storeValue(didShowSharedSnippetInfoKey, value);
}

bool SettingsRepository::whatsNewDisplayed() const
{
    return m_userDefaults->boolValue(whatsNewDisplayedKey);
}

bool SettingsRepository::setWhatsNewDisplayed(bool value)
{
    return storeValue(whatsNewDisplayedKey, value);
}

} // namespace quillary
