#pragma once

#include "Quillary/Store/JSONCoding.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"

#include "Platform/Combine/PassthroughSubject.h"

#include <memory>

namespace platform {
class UserDefaults;
}

namespace quillary {

// The app's own settings in its standard user defaults (see SettingsRepositoryProtocol for the
// properties). Nothing is cached.
class SettingsRepository : public SettingsRepositoryProtocol
{
public:
    // Without defaults (the settings folder could not be made) the settings live in memory for
    // this run only, and that is logged.
    explicit SettingsRepository(std::shared_ptr<platform::UserDefaults> userDefaults);

    const std::shared_ptr<platform::UserDefaults> &userDefaults() const { return m_userDefaults; }

    platform::Publisher<platform::Unit> settingsDidChangePublisher() const override;
    QString lastError() const override;

    bool onboardingFinished() const override;
    bool setOnboardingFinished(bool value) override;
    qint64 lastReviewMilestone() const override;
    bool setLastReviewMilestone(qint64 value) override;
    qint64 lastOnboardingStep() const override;
    bool setLastOnboardingStep(qint64 value) override;
    std::map<QString, SharedSnippet> sharedSnippets() const override;
    bool setSharedSnippets(const std::map<QString, SharedSnippet> &value) override;
    std::map<QString, QString> createdCloudKitShares() const override;
    bool setCreatedCloudKitShares(const std::map<QString, QString> &value) override;
    std::optional<QDateTime> lastReviewRequest() const override;
    bool setLastReviewRequest(const std::optional<QDateTime> &value) override;
    bool isMarkdownPreviewEnabled() const override;
    bool setMarkdownPreviewEnabled(bool value) override;
    bool isHTMLPreviewEnabled() const override;
    bool setHTMLPreviewEnabled(bool value) override;
    bool previewWordWrap() const override;
    bool setPreviewWordWrap(bool value) override;
    qint64 previewFontSize() const override;
    bool setPreviewFontSize(qint64 value) override;
    SnippetListMode snippetListMode() const override;
    bool setSnippetListMode(SnippetListMode value) override;
    bool skipInitialDatabase() const override;
    bool setSkipInitialDatabase(bool value) override;
    bool didShowSharedSnippetInfo() const override;
    bool setDidShowSharedSnippetInfo(bool value) override;
    bool whatsNewDisplayed() const override;
    bool setWhatsNewDisplayed(bool value) override;

    // Stores the value as pretty-printed JSON text under the key; false when the defaults could not
    // store it (logged). When it cannot be encoded this throws JSONCodingError and the key keeps
    // its old value.
    template<typename T>
    bool setJSON(const T &value, const QString &key)
    {
        return storeValue(key, encodeJSON(value));
    }

private:
    bool storeValue(const QString &key, const QVariant &value);
    bool boolOr(const QString &key, bool fallback) const;
    template<typename T>
    T decodedOrEmpty(const QString &key) const;

    platform::PassthroughSubject<platform::Unit> m_settingsDidChangeSubject;
    std::shared_ptr<platform::UserDefaults> m_userDefaults;
};

} // namespace quillary
