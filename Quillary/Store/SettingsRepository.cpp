#include "Quillary/Store/SettingsRepository.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Store/DefaultsWriting.h"

#include "Platform/Defaults/UserDefaults.h"

namespace quillary {

namespace {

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

bool SettingsRepository::storeValue(const QString &key, const QVariant &value)
{
    return writeDefaultsValue(*m_userDefaults, key, value);
}

bool SettingsRepository::boolOr(const QString &key, bool fallback) const
{
    return m_userDefaults->contains(key) ? m_userDefaults->boolValue(key) : fallback;
}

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

void SettingsRepository::setOnboardingFinished(bool value)
{
    if (storeValue(onboardingFinishedKey, value)) {
        m_settingsDidChangeSubject.send();
    }
}

qint64 SettingsRepository::lastReviewMilestone() const
{
    return m_userDefaults->integer(lastReviewMilestoneKey);
}

void SettingsRepository::setLastReviewMilestone(qint64 value)
{
    if (storeValue(lastReviewMilestoneKey, value)) {
        m_settingsDidChangeSubject.send();
    }
}

qint64 SettingsRepository::lastOnboardingStep() const
{
    return m_userDefaults->integer(lastOnboardingStepKey);
}

void SettingsRepository::setLastOnboardingStep(qint64 value)
{
    if (storeValue(lastOnboardingStepKey, value)) {
        m_settingsDidChangeSubject.send();
    }
}

std::map<QString, SharedSnippet> SettingsRepository::sharedSnippets() const
{
    return decodedOrEmpty<std::map<QString, SharedSnippet>>(sharedSnippetsKey);
}

void SettingsRepository::setSharedSnippets(const std::map<QString, SharedSnippet> &value)
{
    if (setJSON(value, sharedSnippetsKey)) {
        m_settingsDidChangeSubject.send();
    }
}

std::map<QString, QString> SettingsRepository::createdCloudKitShares() const
{
    return decodedOrEmpty<std::map<QString, QString>>(createdCloudKitSharesKey);
}

void SettingsRepository::setCreatedCloudKitShares(const std::map<QString, QString> &value)
{
    setJSON(value, createdCloudKitSharesKey);
}

std::optional<QDateTime> SettingsRepository::lastReviewRequest() const
{
    if (!m_userDefaults->contains(lastReviewRequestKey)) {
        return std::nullopt;
    }
    const double seconds = m_userDefaults->doubleValue(lastReviewRequestKey);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000.0), Qt::UTC);
}

void SettingsRepository::setLastReviewRequest(const std::optional<QDateTime> &value)
{
    if (!value) {
        storeValue(lastReviewRequestKey, QVariant());
        return;
    }
    const double seconds = static_cast<double>(value->toMSecsSinceEpoch()) / 1000.0;
    if (storeValue(lastReviewRequestKey, seconds)) {
        m_settingsDidChangeSubject.send();
    }
}

bool SettingsRepository::isMarkdownPreviewEnabled() const
{
    return boolOr(markdownPreviewKey, true);
}

void SettingsRepository::setMarkdownPreviewEnabled(bool value)
{
    storeValue(markdownPreviewKey, value);
}

bool SettingsRepository::isHTMLPreviewEnabled() const
{
    return boolOr(htmlPreviewKey, true);
}

void SettingsRepository::setHTMLPreviewEnabled(bool value)
{
    storeValue(htmlPreviewKey, value);
}

bool SettingsRepository::previewWordWrap() const
{
    return boolOr(previewWordWrapKey, true);
}

void SettingsRepository::setPreviewWordWrap(bool value)
{
    storeValue(previewWordWrapKey, value);
}

qint64 SettingsRepository::previewFontSize() const
{
    return m_userDefaults->contains(previewFontSizeKey)
        ? m_userDefaults->integer(previewFontSizeKey)
        : defaultPreviewFontSize;
}

void SettingsRepository::setPreviewFontSize(qint64 value)
{
    storeValue(previewFontSizeKey, value);
}

SnippetListMode SettingsRepository::snippetListMode() const
{
    const std::optional<QString> raw = m_userDefaults->string(snippetListModeKey);
    return raw ? snippetListModeFromRaw(*raw).value_or(SnippetListMode::collection)
               : SnippetListMode::collection;
}

void SettingsRepository::setSnippetListMode(SnippetListMode value)
{
    storeValue(snippetListModeKey, toRaw(value));
}

bool SettingsRepository::skipInitialDatabase() const
{
    return m_userDefaults->boolValue(skipInitialDatabaseKey);
}

void SettingsRepository::setSkipInitialDatabase(bool value)
{
    storeValue(skipInitialDatabaseKey, value);
}

bool SettingsRepository::didShowSharedSnippetInfo() const
{
    return m_userDefaults->boolValue(didShowSharedSnippetInfoKey);
}

void SettingsRepository::setDidShowSharedSnippetInfo(bool value)
{
    storeValue(didShowSharedSnippetInfoKey, value);
}

bool SettingsRepository::whatsNewDisplayed() const
{
    return m_userDefaults->boolValue(whatsNewDisplayedKey);
}

void SettingsRepository::setWhatsNewDisplayed(bool value)
{
    storeValue(whatsNewDisplayedKey, value);
}

} // namespace quillary
