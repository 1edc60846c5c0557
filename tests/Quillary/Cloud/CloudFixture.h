/*
 * Gives the cloud tests a log-capturing fixture and blocking helpers for accounts, zones and
 * shares on a test server. LoggingTest points the process-wide logger and analytics at stores a
 * test can read, and its helpers turn those stores into plain strings to compare. An Account pairs
 * a unique name with a container connected under that name. The await overloads turn a coroutine
 * into a blocking call, so makeShare and join read as plain sequences. makeShare has to run before
 * join, which looks up the share of an existing zone.
 */
#pragma once

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/DebugLogStore.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudDatabase.h"
#include "Platform/Cloud/CloudError.h"
#include "Platform/Cloud/WaitFor.h"
#include "tests/support/CloudServer.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace cloudservicetest {

// Log lines of the category "cloud" (from the debug log store, diagnostics on), the crash log,
// recorded errors and analytics events of one test.
class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quillary::AppLogger::configure(quillary::AppLogger::Variant::app,
                                       quillary::AppLogger::subsystem());
        platform::Analytics::setShared(analytics);
        logs().setDiagnoseStorage({}, {});
        logs().setDiagnose(true);
        // Clearing comes last, so lines left by an earlier test or by the setup itself are not
        // counted.
        logs().clear();
    }

    void TearDown() override
    {
        // The shared analytics is process-wide and would otherwise stay set after the fixture is
        // gone.
        platform::Analytics::setShared(nullptr);
        logs().setDiagnose(false);
        logs().clear();
    }

    static quillary::DebugLogStore &logs() { return quillary::DebugLogStore::shared(); }

    // "LEVEL message" for each line of the category, oldest first.
    static std::vector<QString> cloudLines()
    {
        std::vector<QString> lines;
        for (const quillary::LogEntry &entry : logs().entries()) {
            if (entry.category == QStringLiteral("cloud")) {
                lines.push_back(levelName(entry.level) + QLatin1Char(' ') + entry.message);
            }
        }
        return lines;
    }

    // Counts exact matches only; the line has to carry the level word in front, as cloudLines()
    // builds it.
    static int countLines(const QString &line)
    {
        int count = 0;
        for (const QString &logged : cloudLines()) {
            count += logged == line ? 1 : 0;
        }
        return count;
    }

    static QString levelName(quillary::AppLogger::LogLevel level)
    {
        using Level = quillary::AppLogger::LogLevel;
        switch (level) {
        case Level::debug:
            return QStringLiteral("debug");
        case Level::info:
            return QStringLiteral("info");
        case Level::warning:
            return QStringLiteral("warning");
        case Level::error:
            return QStringLiteral("error");
        case Level::fault:
            return QStringLiteral("fault");
        }
        // Reached only by a value outside the enumerators above.
        return QString();
    }

    std::vector<QString> crashLines() const { return analytics->logLines(); }
    std::vector<QString> eventNames() const
    {
        std::vector<QString> names;
        for (const auto &event : analytics->events()) {
            names.push_back(event.name);
        }
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so the recorder starts empty each
    // time.
    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
};

// Appends the first 12 hex digits of a random UUID, so a prefix "owner" gives something like
// "owner3f9a0c51b7e2". Tests sharing one server then do not meet each other's names.
inline QString unique(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

template<class T>
T await(QCoro::Task<T> &&task)
{
    return platform::waitFor(std::move(task));
}

// Preferred over the template for a task without a result, since a non-template overload wins an
// equal match.
inline void await(QCoro::Task<> &&task)
{
    platform::waitFor(std::move(task));
}

// One account of the shared test cluster with its own container.
struct Account
{
    QString name;
    std::unique_ptr<platform::CloudContainer> container;

    static Account make(testsupport::CloudServer &server, const char *prefix)
    {
        // The name has to be fixed first, because the connection string is made from it.
        Account account {unique(prefix), nullptr};
        account.container
            = std::make_unique<platform::CloudContainer>(server.connectionString(account.name));
        return account;
    }

    platform::CloudDatabase &privateDatabase() { return container->privateCloudDatabase(); }
    platform::CloudDatabase &sharedDatabase() { return container->sharedCloudDatabase(); }
};

// A share of the owner's zone, stored with the records; the title (when given) on "share_title"
// and the system title.
inline void makeShare(Account &owner, const QString &zoneName,
                      std::optional<platform::FieldValue> title,
                      std::vector<platform::Record> records = {})
{
    const platform::RecordZoneId zone {zoneName};
    // The zone is saved before the records, as the share record belongs to it.
    await(owner.privateDatabase().saveZones({zoneName}));
    platform::Share share = platform::Share::forZone(zone);
    if (title) {
        share.record.setValue(platform::Share::shareTitleKey(), *title);
        share.record.setValue(platform::Share::titleKey(), *title);
    }
    // The share goes to the front and is stored in the same call as the records. The list is a
    // by-value parameter, so the caller's copy stays as it was.
    records.insert(records.begin(), share.record);
    await(owner.privateDatabase().modifyRecords(records, {}));
}

// The participant is invited to the owner's share and accepts it; answers the share as the
// participant sees it.
inline platform::Share join(Account &owner, const QString &zoneName, Account &participant,
                            platform::ShareParticipant::Permission permission
                            = platform::ShareParticipant::Permission::readWrite)
{
    // Order matters here: the participant is entered first, then the share is read for its
    // invitation token, and only after accepting is it looked up in the shared database.
    await(owner.privateDatabase().setParticipant(platform::RecordZoneId {zoneName},
                                                 participant.name, permission));
    const platform::Share own
        = await(owner.privateDatabase().fetchShare(platform::RecordZoneId {zoneName}));
    await(participant.container->acceptShare(own.invitationToken.value_or(QString())));
    // The owner's name is part of the zone id here, whereas the owner reaches the same zone by its
    // name alone.
    return await(
        participant.sharedDatabase().fetchShare(platform::RecordZoneId {zoneName, owner.name}));
}

} // namespace cloudservicetest
