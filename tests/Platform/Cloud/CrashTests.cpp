/*
 * Kills a separate client process while it saves batches, then counts through its own container
 * which records reached the server. The tool prints a line only after a batch is confirmed, so its
 * output says which batches must be whole.
 */
#include "CloudTestSupport.h"

#include "tests/support/EventLoop.h"

#include <QProcess>

#include <map>

#include <signal.h>

using namespace cloudtest;

// A client killed in the middle of its batches: every batch it was told was saved is there, and the
// one in flight is there whole or not at all.
TEST(CloudCrash, AClientKilledMidBatchLeavesConfirmedBatchesWholeAndTheLastAllOrNothing)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("killed");
    const QByteArray connection = server->connectionString(user);
    CloudContainer container(connection);
    const RecordZoneId zone {QStringLiteral("z")};
    await(container.privateCloudDatabase().saveZones({zone.zoneName}));
    constexpr int batchSize = 40;

    for (const int killAfter : {3, 8}) {
        QProcess tool;
        tool.start(QStringLiteral(CLOUD_TOOL_PATH),
                   {QStringLiteral("batches"), QString::fromUtf8(connection), zone.zoneName,
                    QString::number(batchSize)});
        QByteArray output;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                // Each read empties the process's buffer, so the pieces are added up.
                output += tool.readAllStandardOutput();
                return output.count("saved ") >= killAfter;
            },
            60000))
            << tool.readAllStandardError().toStdString();
        ::kill(pid_t(tool.processId()), SIGKILL);
        tool.waitForFinished();
        // Lines printed before the kill may still be in the pipe. Leaving them out would make a
        // confirmed batch look like the one in flight.
        output += tool.readAllStandardOutput();
        const int confirmed = int(output.count("saved "));

        std::map<int, int> perBatch;
        QueryResult page = await(container.privateCloudDatabase().perform(
            Query(QStringLiteral("Note")), zone, QStringList {}));
        for (;;) {
            for (const RecordResult &result : page.results) {
                // The name "b12-7" gives "b12" before the dash and then 12, the batch number.
                perBatch[result.id.recordName.section(QLatin1Char('-'), 0, 0).mid(1).toInt()] += 1;
            }
            if (!page.cursor) {
                break;
            }
            page = await(container.privateCloudDatabase().perform(*page.cursor));
        }
        for (int batch = 0; batch < confirmed; ++batch) {
            // A batch with no records at all is created here with a count of 0 and fails too.
            EXPECT_EQ(perBatch[batch], batchSize) << "confirmed batch " << batch;
        }
        for (const auto &[batch, count] : perBatch) {
            if (batch >= confirmed) {
                // The tool sends one batch at a time: with 4 confirmed, numbers 0 to 3, only batch
                // 4 may also be there.
                EXPECT_EQ(batch, confirmed) << "a batch after the one in flight";
                EXPECT_TRUE(count == 0 || count == batchSize)
                    << "batch in flight stored in part: " << count;
            }
        }
        // The next round starts on an empty zone.
        await(container.privateCloudDatabase().deleteZones({zone}));
        await(container.privateCloudDatabase().saveZones({zone.zoneName}));
    }
}
