/*
 * Checks the list of analytics events, their conversion to and from raw names, and how an event is
 * sent to the analytics SDK. An event has two spellings: the raw name, which can be read back, and
 * the sent name with a capital first letter, which is what the SDK receives. The sending tests put
 * a recording SDK into the process-wide shared slot and read back what arrived. They clear the
 * slot afterwards, so later tests do not write into it.
 */
#include "Quillary/Foundation/AnalyticsEvent.h"

#include "Platform/Analytics/RecordingAnalytics.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

using quillary::AnalyticsEvent;

namespace {

TEST(AnalyticsEvent, EveryCaseRoundTripsThroughItsRawValue)
{
    // A new event has to raise this count and the one below, and the last index used in the next
    // test.
    ASSERT_EQ(std::size(quillary::allAnalyticsEvents), 97u);
    QSet<QString> names;
    for (const AnalyticsEvent event : quillary::allAnalyticsEvents) {
        const QString raw = quillary::toRaw(event);
        names.insert(raw);
        EXPECT_EQ(quillary::analyticsEventFromRaw(raw), event) << raw.toStdString();
    }
    // The set drops duplicates, so 97 names here mean that no two events share a raw name.
    EXPECT_EQ(names.size(), 97);
}

TEST(AnalyticsEvent, RawValuesAreTheCaseNames)
{
    const std::pair<AnalyticsEvent, const char *> cases[] = {
        {AnalyticsEvent::addSnippetTapped, "addSnippetTapped"},
        {AnalyticsEvent::quillaryMacOSTapped, "quillaryMacOSTapped"},
        {AnalyticsEvent::youTubeTapped, "youTubeTapped"},
        {AnalyticsEvent::settingsAITapped, "settingsAITapped"},
        {AnalyticsEvent::editorConfigChangedAIFeatures, "editorConfigChangedAIFeatures"},
        {AnalyticsEvent::resolvedAIWithInput, "resolvedAIWithInput"},
        {AnalyticsEvent::iCloudNoInternetConnection, "iCloudNoInternetConnection"},
        {AnalyticsEvent::cloudKitDeletedAllRecords, "cloudKitDeletedAllRecords"},
        {AnalyticsEvent::coreDataMigrationSuccess, "coreDataMigrationSuccess"},
    };
    for (const auto &[event, raw] : cases) {
        EXPECT_EQ(quillary::toRaw(event), QLatin1String(raw));
    }
    EXPECT_EQ(quillary::allAnalyticsEvents[0], AnalyticsEvent::addSnippetTapped);
    EXPECT_EQ(quillary::allAnalyticsEvents[96], AnalyticsEvent::coreDataMigrationSuccess);
}

// There is no trimming and no change of case. "ICloudError" is refused although it is the sent
// name of iCloudError, so a sent name cannot in general be read back into an event.
TEST(AnalyticsEvent, OnlyExactCaseNamesMakeAnEvent)
{
    for (const char *raw : {"AddSnippetTapped", "ICloudError", "addsnippettapped", "",
                            " copyTapped", "copyTapped ", "unknownEvent"}) {
        EXPECT_FALSE(quillary::analyticsEventFromRaw(QLatin1String(raw))) << raw;
    }
}

// Only the first character changes: aiApiKeySet becomes "AiApiKeySet", not "AIApiKeySet".
TEST(AnalyticsEvent, SentNameUpperCasesOnlyTheFirstLetter)
{
    const std::pair<AnalyticsEvent, const char *> cases[] = {
        {AnalyticsEvent::addSnippetTapped, "AddSnippetTapped"},
        {AnalyticsEvent::iCloudNoInternetConnection, "ICloudNoInternetConnection"},
        {AnalyticsEvent::iCloudError, "ICloudError"},
        {AnalyticsEvent::typeSet, "TypeSet"},
        {AnalyticsEvent::aiApiKeySet, "AiApiKeySet"},
    };
    for (const auto &[event, name] : cases) {
        EXPECT_EQ(quillary::analyticsEventName(event), QLatin1String(name));
    }
}

// GoogleTest builds a new fixture for each test, so the recorder starts empty every time.
class AnalyticsEventLog : public ::testing::Test
{
protected:
    void SetUp() override { platform::Analytics::setShared(sdk); }
    void TearDown() override { platform::Analytics::setShared(nullptr); }

    std::shared_ptr<platform::RecordingAnalytics> sdk
        = std::make_shared<platform::RecordingAnalytics>();
};

// No parameters and an empty map are different things: the first call must arrive without a value,
// the third with a map that has no entries.
TEST_F(AnalyticsEventLog, ParametersReachTheSdkAsGivenAndAbsentStaysAbsent)
{
    quillary::logEvent(AnalyticsEvent::copyTapped);
    quillary::logEvent(AnalyticsEvent::insertedPlaceholder,
                       QVariantMap {{QStringLiteral("type"), QStringLiteral("date")}});
    quillary::logEvent(AnalyticsEvent::couldNotImportDatabase, QVariantMap {});

    const auto events = sdk->events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, QStringLiteral("CopyTapped"));
    EXPECT_FALSE(events[0].parameters.has_value());
    EXPECT_EQ(events[1].name, QStringLiteral("InsertedPlaceholder"));
    EXPECT_EQ(events[1].parameters,
              (QVariantMap {{QStringLiteral("type"), QStringLiteral("date")}}));
    ASSERT_TRUE(events[2].parameters.has_value());
    EXPECT_TRUE(events[2].parameters->isEmpty());
}

TEST(AnalyticsEventWithoutSdk, SendsNothingAndDoesNotFail)
{
    // Set here as well, so the test does not depend on what ran before it.
    platform::Analytics::setShared(nullptr);
    quillary::logEvent(AnalyticsEvent::tagAdded, QVariantMap {{QStringLiteral("count"), 1}});
    SUCCEED();
}

} // namespace
