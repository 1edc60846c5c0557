#include "tests/Quillary/Cloud/CloudFixture.h"

#include "Quillary/Cloud/CloudKitRecordScans.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QProcess>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace cloudservicetest;
using quillary::CloudSnippetRecordKeys;
using platform::Record;
using platform::RecordId;
using platform::RecordZoneId;

namespace {

// The real app started on a fresh container whose cloud account is on the test cluster, as a
// user who already has the app on another device starts it on a new one.
class SceneServerTest : public ::testing::Test
{
protected:
    ~SceneServerTest() override
    {
        for (auto &process : processes) {
            stop(*process);
        }
    }

    QStringList environment(const QByteArray &cloudUrl) const
    {
        return container.environment()
            << QStringLiteral("QUILLARY_CLOUD_URL=") + QString::fromUtf8(cloudUrl);
    }

    QProcess &start(const QByteArray &cloudUrl)
    {
        auto process = std::make_unique<QProcess>();
        process->setEnvironment(environment(cloudUrl));
        process->start(QStringLiteral(QUILLARY_PROGRAM_PATH), QStringList());
        processes.push_back(std::move(process));
        return *processes.back();
    }

    static void stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    static bool logs(QProcess &process, QString &log, const QString &text)
    {
        return testsupport::waitUntil(
            [&] {
                log += QString::fromUtf8(process.readAllStandardError());
                return log.contains(text);
            },
            30000);
    }

    // The names of the local library's snippets, read without the cloud.
    QStringList snippetNames()
    {
        QProcess list;
        list.setEnvironment(container.environment());
        list.start(
            QStringLiteral(QUILLARY_PROGRAM_PATH),
            {QStringLiteral("shortcuts"), QStringLiteral("run"), QStringLiteral("List Snippets")});
        if (!list.waitForFinished(30000)) {
            stop(list);
            ADD_FAILURE() << "the list did not finish";
            return {};
        }
        const auto json
            = nlohmann::json::parse(list.readAllStandardOutput().toStdString(), nullptr, false);
        QStringList names;
        if (json.is_object() && json.contains("value") && json["value"].is_array()) {
            for (const auto &snippet : json["value"]) {
                names << QString::fromStdString(snippet.value("name", std::string()));
            }
        }
        return names;
    }

    testsupport::TempContainer container;
    std::vector<std::unique_ptr<QProcess>> processes;
};

const QString welcome = QStringLiteral("Welcome to Quillary");

} // namespace

TEST_F(SceneServerTest, ANewCloudAccountGetsTheStarterLibrary)
{
    QUILLARY_CLOUD_SERVER(server);
    // Its mirroring zone does not even exist yet.
    Account fresh = Account::make(*server, "scenefresh");
    QProcess &app = start(server->connectionString(fresh.name));
    QString log;
    ASSERT_TRUE(logs(app, log, QStringLiteral("Loaded initial database"))) << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("No snippets detected in cloud, loading initial database")));
    stop(app);
    EXPECT_TRUE(snippetNames().contains(welcome));
}

TEST_F(SceneServerTest, AnAccountWhoseOtherDeviceSentASnippetGetsNoStarterLibrary)
{
    QUILLARY_CLOUD_SERVER(server);
    Account used = Account::make(*server, "sceneused");
    const RecordZoneId mirror {RecordZoneId::mirroringZoneName()};
    await(used.privateDatabase().saveZones({mirror.zoneName}));
    Record record(CloudSnippetRecordKeys::recordType(), RecordId {QStringLiteral("r1"), mirror});
    record.setValue(CloudSnippetRecordKeys::id(), QStringLiteral("from-the-other-device"));
    record.setValue(CloudSnippetRecordKeys::name(), QStringLiteral("Sent before"));
    record.setValue(CloudSnippetRecordKeys::lastUpdateAt(), QDateTime::currentDateTimeUtc());
    await(used.privateDatabase().modifyRecords({record}, {}));
    QProcess &app = start(server->connectionString(used.name));
    QString log;
    ASSERT_TRUE(logs(
        app, log, QStringLiteral("Skipped loading initial database, detected snippets in cloud")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Loaded initial database")));
    stop(app);
    EXPECT_FALSE(snippetNames().contains(welcome));
}

TEST_F(SceneServerTest, AServerThatCannotBeReachedIsAskedTwiceThenNeverAgain)
{
    // No cluster needed: a server socket that does not exist.
    const QByteArray unreachable
        = "host=" + container.root().toUtf8() + "/no-server dbname=quillary user=nobody";
    QProcess &app = start(unreachable);
    QString log;
    ASSERT_TRUE(logs(app, log, QStringLiteral(". Skipping"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Checking if initial database should be loaded")), 2);
    EXPECT_EQ(log.count(QStringLiteral(". Retrying in 2 seconds")), 1);
    stop(app);
    EXPECT_EQ(snippetNames(), QStringList());

    // The next start, with the server back or not, has already tried.
    QProcess &next = start(unreachable);
    QString nextLog;
    ASSERT_TRUE(
        logs(next, nextLog, QStringLiteral("Skipped loading initial database - already tried")))
        << nextLog.toStdString();
    EXPECT_FALSE(nextLog.contains(QStringLiteral("Checking if initial database should be loaded")));
}
