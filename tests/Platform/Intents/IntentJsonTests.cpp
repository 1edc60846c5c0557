/*
 * Pins down the JSON text of dates and results, and which sentence a ParameterSummary selects for
 * given values.
 */
#include "Platform/Intents/IntentJson.h"
#include "Platform/Intents/ParameterSummary.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(IntentJsonTest, DatesAreIsoTextsInUtc)
{
    // The offset is 3600 seconds, so 23:59 local time is 22:59 in UTC. Reading the text back
    // compares equal because QDateTime compares instants, not offsets.
    const QDateTime date(QDate(2026, 12, 31), QTime(23, 59, 58, 7), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(IntentJson::dateText(date), QStringLiteral("2026-12-31T22:59:58.007Z"));
    EXPECT_EQ(IntentJson::dateFromText(QStringLiteral("2026-12-31T22:59:58.007Z")), date);
    EXPECT_EQ(IntentJson::dateFromText(QStringLiteral("yesterday")), std::nullopt);
}

TEST(IntentJsonTest, ResultsCarryOnlyWhatTheyHave)
{
    EXPECT_EQ(IntentJson::dump(IntentJson::result(IntentResult(), {})), QStringLiteral("{}"));
    // Without a dialog the key is absent, not null.
    EXPECT_EQ(IntentJson::result(IntentResult(QStringList {QStringLiteral("a")}), {}).dump(),
              R"({"value":["a"]})");
}

TEST(ParameterSummaryTest, TheSwitchChoosesTheSentence)
{
    ParameterSummary summary;
    summary.switchParameter = QStringLiteral("mode");
    summary.cases = {{QStringLiteral("id"), QStringLiteral("By id"), {}},
                     {std::nullopt, QStringLiteral("By name"), {}}};
    // With no value for the switch, the case without a value applies, as it does for the unlisted
    // "other" below.
    IntentParameters values;
    EXPECT_EQ(summary.select(values)->text, QStringLiteral("By name"));
    values.set(QStringLiteral("mode"), QStringLiteral("id"));
    EXPECT_EQ(summary.select(values)->text, QStringLiteral("By id"));
    values.set(QStringLiteral("mode"), QStringLiteral("other"));
    EXPECT_EQ(summary.select(values)->text, QStringLiteral("By name"));
}
