/*
 * Decides from the expansion count whether a rating request is due, and records the request before
 * making it. The count comes from the shared settings, the last milestone and request time from
 * the app's own. Nothing is awaited, so the coroutine runs through in one go.
 */
#include "Quillary/App/StoreReviewService.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/DateProviderProtocol.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString expansionCountKey = QStringLiteral("local-expansion-count");

} // namespace

StoreReviewService::StoreReviewService(SettingsRepositoryProtocol &settings,
                                       SharedSettingsRepositoryProtocol &sharedSettings,
                                       const DateProviderProtocol &dateProvider,
                                       ReviewRequesterProtocol &requester)
    : m_settings(settings)
    , m_sharedSettings(sharedSettings)
    , m_dateProvider(dateProvider)
    , m_requester(requester)
{ }

QCoro::Task<void> StoreReviewService::requestReviewIfNeeded()
{
    const qint64 count = m_sharedSettings.integer(expansionCountKey).value_or(0);
    qint64 milestone = 0;
    // The list runs from highest to lowest, so the first match is the highest milestone reached: a
    // count of 150 fails 400 and stops at 100. Below 20 the milestone stays 0.
    for (const qint64 candidate : milestones) {
        if (count >= candidate) {
            milestone = candidate;
            break;
        }
    }
    if (milestone == 0 || m_settings.lastReviewMilestone() >= milestone) {
        co_return;
    }
    const QDateTime now = m_dateProvider.currentDate();
    if (const auto last = m_settings.lastReviewRequest()) {
        // Leaving here stores nothing, so the milestone stays open: 100 reached 5 days after the
        // request for 20 can still be asked for by a call made once 21 days have passed.
        if (last->secsTo(now) < minimumSpacingSeconds) {
            co_return;
        }
    }
    // The milestone counts as used even when no window can show the prompt.
    if (!m_settings.setLastReviewMilestone(milestone) || !m_settings.setLastReviewRequest(now)) {
        AppLogger::defaultLogger().error(QStringLiteral("Could not store the review request: ")
                                         + m_settings.lastError());
    }
    logEvent(AnalyticsEvent::appReviewRequested);
    if (auto *window = keyWindow()) {
        m_requester.requestReview(*window);
    }
}

} // namespace quillary
