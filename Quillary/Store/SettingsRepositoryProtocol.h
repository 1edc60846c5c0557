#pragma once

#include "Quillary/Store/SharedSnippet.h"
#include "Quillary/Store/SnippetListMode.h"

#include "Platform/Combine/Publisher.h"
#include "Platform/Combine/Unit.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>

namespace quillary {

// The settings only the app reads, one typed property each. Reads go to the store every time;
// writes are stored at once. The setters marked below then tell settingsDidChangePublisher.
// Every setter tells whether the value was stored; when it was not, lastError() says why (and it
// was logged).
class SettingsRepositoryProtocol
{
public:
    virtual ~SettingsRepositoryProtocol() = default;

    // One signal after each write of onboardingFinished, lastReviewMilestone, lastOnboardingStep,
    // sharedSnippets and of a date to lastReviewRequest.
    virtual platform::Publisher<platform::Unit> settingsDidChangePublisher() const = 0;
    // Why the last write failed.
    virtual QString lastError() const = 0;

    virtual bool onboardingFinished() const = 0;
    virtual bool setOnboardingFinished(bool value) = 0;
    virtual qint64 lastReviewMilestone() const = 0;
    virtual bool setLastReviewMilestone(qint64 value) = 0;
    virtual qint64 lastOnboardingStep() const = 0;
    virtual bool setLastOnboardingStep(qint64 value) = 0;

    // Snippet id -> its public link. Setting throws JSONCodingError when the map cannot be
    // encoded; the stored map is then unchanged and nothing is signalled.
    virtual std::map<QString, SharedSnippet> sharedSnippets() const = 0;
    virtual bool setSharedSnippets(const std::map<QString, SharedSnippet> &value) = 0;
    // Record-zone name -> share title. Setting throws as sharedSnippets does.
    virtual std::map<QString, QString> createdCloudKitShares() const = 0;
    virtual bool setCreatedCloudKitShares(const std::map<QString, QString> &value) = 0;

    virtual std::optional<QDateTime> lastReviewRequest() const = 0;
    // Nothing removes the setting.
    virtual bool setLastReviewRequest(const std::optional<QDateTime> &value) = 0;

    virtual bool isMarkdownPreviewEnabled() const = 0;
    virtual bool setMarkdownPreviewEnabled(bool value) = 0;
    virtual bool isHTMLPreviewEnabled() const = 0;
    virtual bool setHTMLPreviewEnabled(bool value) = 0;
    virtual bool previewWordWrap() const = 0;
    virtual bool setPreviewWordWrap(bool value) = 0;
    virtual qint64 previewFontSize() const = 0;
    virtual bool setPreviewFontSize(qint64 value) = 0;
    virtual SnippetListMode snippetListMode() const = 0;
    virtual bool setSnippetListMode(SnippetListMode value) = 0;
    virtual bool skipInitialDatabase() const = 0;
    virtual bool setSkipInitialDatabase(bool value) = 0;
    virtual bool didShowSharedSnippetInfo() const = 0;
    virtual bool setDidShowSharedSnippetInfo(bool value) = 0;
    virtual bool whatsNewDisplayed() const = 0;
    virtual bool setWhatsNewDisplayed(bool value) = 0;
};

} // namespace quillary
