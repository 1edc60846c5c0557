/*
 * Checks when StoreReviewService asks for a review, given the stored expansion count, the last
 * milestone and the time of the last request. The settings are kept in memory, the time comes from
 * a clock that stands still until a test moves it, and requests are counted, not shown. The
 * service is given these objects by reference, so a test can change them between calls and read
 * the outcome from them afterwards. The first two tests show a window first; the last one does
 * without.
 */
#include "Quillary/App/StoreReviewService.h"
#include "Quillary/Foundation/DateProviderProtocol.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <QCoroTask>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace quillary;

namespace {

// Time does not pass on its own here, so a case can lie exactly on a limit or one second short of
// it.
class MovableClock : public DateProviderProtocol
{
public:
    QDateTime currentDate() const override { return now; }
    QDateTime now = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
};

class CountingRequester : public ReviewRequesterProtocol
{
public:
    void requestReview(platform::Window &) override { ++requests; }
    int requests = 0;
};

// In seconds, as addSecs() takes them. The spacing under test is 21 days, or 1814400 seconds.
constexpr qint64 day = 24 * 60 * 60;

} // namespace

TEST(StoreReviewService, milestonesAndSpacing)
{
    // The highest milestone reached by the count is the one asked for, if it lies above the last
    // one and 21 days have passed. So 500 from 0 goes straight to 400, skipping 20 and 100; 99
    // after 20 reaches nothing new; and 1000 after 400 finds no further milestone, however long
    // ago the last request was.
    const struct
    {
        const char *name;
        // Held as text so that a case can store something that is not a number, or no count at
        // all.
        std::optional<QString> storedCount;
        qint64 lastMilestone;
        std::optional<qint64> lastRequestSecondsAgo;
        std::optional<qint64> expectedMilestone; // none: no request
    } cases[] = {
        {"19 expansions", QStringLiteral("19"), 0, std::nullopt, std::nullopt},
        {"20, never asked", QStringLiteral("20"), 0, std::nullopt, 20},
        {"150 after 20, 30 days ago", QStringLiteral("150"), 20, 30 * day, 100},
        {"150 after 20, 10 days ago", QStringLiteral("150"), 20, 10 * day, std::nullopt},
        {"150 after 20, exactly 21 days ago", QStringLiteral("150"), 20, 21 * day, 100},
        {"150 after 20, one second short", QStringLiteral("150"), 20, 21 * day - 1, std::nullopt},
        {"jump from 15 to 500", QStringLiteral("500"), 0, std::nullopt, 400},
        {"1000 after 400, years later", QStringLiteral("1000"), 400, 1000 * day, std::nullopt},
        {"count not a number", QStringLiteral("lots"), 0, std::nullopt, std::nullopt},
        {"count absent", std::nullopt, 0, std::nullopt, std::nullopt},
        {"20 again after 20", QStringLiteral("99"), 20, 40 * day, std::nullopt},
    };
    platform::Window window;
    window.makeKeyAndVisible();
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new recorder for each case, so the event count starts from zero. It is installed
        // before the service runs because the shared instance is process-wide.
        auto analytics = std::make_shared<platform::RecordingAnalytics>();
        platform::Analytics::setShared(analytics);
        SettingsRepository settings(platform::UserDefaults::inMemory());
        SharedSettingsRepository shared(platform::UserDefaults::inMemory());
        MovableClock clock;
        CountingRequester requester;
        shared.setString(testCase.storedCount, QStringLiteral("local-expansion-count"));
        settings.setLastReviewMilestone(testCase.lastMilestone);
        // Without a value the setting stays untouched, which stands for never having asked.
        if (testCase.lastRequestSecondsAgo) {
            settings.setLastReviewRequest(clock.now.addSecs(-*testCase.lastRequestSecondsAgo));
        }
        // Read back after the set-up, so the cases without a request can show that the service
        // left the time alone.
        const auto before = settings.lastReviewRequest();

        StoreReviewService service(settings, shared, clock, requester);
        QCoro::waitFor(service.requestReviewIfNeeded());

        if (testCase.expectedMilestone) {
            EXPECT_EQ(requester.requests, 1);
            EXPECT_EQ(settings.lastReviewMilestone(), *testCase.expectedMilestone);
            EXPECT_EQ(settings.lastReviewRequest(), clock.now);
            ASSERT_EQ(analytics->events().size(), 1u);
            EXPECT_EQ(analytics->events().front().name, QStringLiteral("AppReviewRequested"));
        } else {
            EXPECT_EQ(requester.requests, 0);
            EXPECT_EQ(settings.lastReviewMilestone(), testCase.lastMilestone);
            EXPECT_EQ(settings.lastReviewRequest(), before);
            EXPECT_TRUE(analytics->events().empty());
        }
    }
    // Takes the last case's recorder out again, so later tests do not report into it.
    platform::Analytics::setShared(nullptr);
}

TEST(StoreReviewService, aRefusedRequestComesElevenDaysLaterAndOnlyOnce)
{
    platform::Window window;
    window.makeKeyAndVisible();
    SettingsRepository settings(platform::UserDefaults::inMemory());
    SharedSettingsRepository shared(platform::UserDefaults::inMemory());
    MovableClock clock;
    CountingRequester requester;
    // Built before the count and the settings are stored, so the test also relies on the service
    // reading them at each call and not when it is made.
    StoreReviewService service(settings, shared, clock, requester);
    shared.setInteger(150, QStringLiteral("local-expansion-count"));
    settings.setLastReviewMilestone(20);
    settings.setLastReviewRequest(clock.now.addSecs(-10 * day));

    // 10 days are too few. This call must not store a new request time either, or the next one
    // would see a distance of 11 days and refuse again.
    QCoro::waitFor(service.requestReviewIfNeeded());
    EXPECT_EQ(requester.requests, 0);
    // 10 and 11 days make exactly 21, the shortest distance that is accepted.
    clock.now = clock.now.addSecs(11 * day);
    QCoro::waitFor(service.requestReviewIfNeeded());
    // The call before stored milestone 100, and a count of 150 reaches nothing higher, so this one
    // adds no request.
    QCoro::waitFor(service.requestReviewIfNeeded());
    EXPECT_EQ(requester.requests, 1);
    EXPECT_EQ(settings.lastReviewMilestone(), 100);
}

// No window is created here, so the requester is not called, yet the milestone and the time are
// stored as if it had been. Milestone 20 is thereby used up, and the spacing runs from this
// moment.
TEST(StoreReviewService, withoutAWindowTheMilestoneStillCounts)
{
    SettingsRepository settings(platform::UserDefaults::inMemory());
    SharedSettingsRepository shared(platform::UserDefaults::inMemory());
    MovableClock clock;
    CountingRequester requester;
    shared.setInteger(20, QStringLiteral("local-expansion-count"));
    StoreReviewService service(settings, shared, clock, requester);
    QCoro::waitFor(service.requestReviewIfNeeded());
    EXPECT_EQ(requester.requests, 0);
    EXPECT_EQ(settings.lastReviewMilestone(), 20);
    EXPECT_EQ(settings.lastReviewRequest(), clock.now);
}
