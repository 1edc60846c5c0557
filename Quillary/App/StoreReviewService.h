#pragma once

#include <qcoro/qcorotask.h>

#include <QtGlobal>

namespace platform {
class Window;
}

namespace quillary {

class DateProviderProtocol;
class SettingsRepositoryProtocol;
class SharedSettingsRepositoryProtocol;

class StoreReviewServiceProtocol
{
public:
    virtual ~StoreReviewServiceProtocol() = default;
    // Main thread. Completes after at most one request; never throws.
    virtual QCoro::Task<void> requestReviewIfNeeded() = 0;
};

// Asks the system to show its rating prompt over a window. Linux has no such prompt: the app's
// requester does nothing, and whether a prompt appears was always the system's decision.
class ReviewRequesterProtocol
{
public:
    virtual ~ReviewRequesterProtocol() = default;
    virtual void requestReview(platform::Window &window) = 0;
};

class NoReviewRequester : public ReviewRequesterProtocol
{
public:
    void requestReview(platform::Window &) override { }
};

// Asks for a rating when the number of expansions in the app first reaches 20, 100 and 400:
// once per milestone, the highest one reached, and never within 21 days of the last request.
// Its state is the two settings of the last request.
class StoreReviewService : public StoreReviewServiceProtocol
{
public:
    static constexpr qint64 milestones[] = {400, 100, 20};
    static constexpr qint64 minimumSpacingSeconds = 21 * 24 * 60 * 60;

    StoreReviewService(SettingsRepositoryProtocol &settings,
                       SharedSettingsRepositoryProtocol &sharedSettings,
                       const DateProviderProtocol &dateProvider,
                       ReviewRequesterProtocol &requester);

    QCoro::Task<void> requestReviewIfNeeded() override;

private:
    SettingsRepositoryProtocol &m_settings;
    SharedSettingsRepositoryProtocol &m_sharedSettings;
    const DateProviderProtocol &m_dateProvider;
    ReviewRequesterProtocol &m_requester;
};

} // namespace quillary
