/*
 * Runs the mirroring in separate mirroring_device processes against a real cloud server, so that a
 * device can be killed at any moment and started again on its old files. A test writes one command
 * line to a process and reads its answer lines in order, which means each answer has to be taken
 * before the next command's answer can be read. The results are then compared on three sides: what
 * the devices dump, what a cloud query returns, and what sqlite3 and psql find in the stored data.
 */
#include "MirroringSupport.h"

#include "tests/support/EventLoop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <signal.h>

using namespace mirroringtest;
using cloudtest::await;
using cloudtest::unique;

namespace {

// A mirroring_device process: one instance of the app in its own folder.
class DeviceProcess
{
public:
    // Launches the process at once. An ASSERT that fails inside start() leaves only start(), not
    // the constructor, so a failed launch shows in the test's fatal failure state and not here.
    DeviceProcess(QString folder, QByteArray connection, bool engine)
        : m_folder(std::move(folder))
        , m_connection(std::move(connection))
        , m_engine(engine)
    {
        start();
    }
    // Ends the process with SIGKILL as well, so a device never gets an orderly shutdown, not even
    // at the end of a test.
    ~DeviceProcess() { kill(); }

    // Also brings a killed device back: folder, connection and engine flag are kept, so the new
    // process opens the same stores and continues from whatever reached the disk.
    void start()
    {
        // Lines and half lines of the killed process must not pass for answers of the new one.
        m_lines.clear();
        m_buffer.clear();
        m_process = std::make_unique<QProcess>();
        // The device's error output goes to the test's own, which leaves standard output to the
        // answer lines.
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments {m_folder, QString::fromUtf8(m_connection)};
        if (m_engine) {
            arguments << QStringLiteral("engine");
        }
        m_process->start(QStringLiteral(MIRRORING_DEVICE_PATH), arguments);
        ASSERT_TRUE(m_process->waitForStarted());
        // Commands are sent only after this line, so the first answer that a caller reads belongs
        // to its own command.
        ASSERT_TRUE(expect(QStringLiteral("ready"), 20000));
    }

    void kill()
    {
        // SIGKILL cannot be caught, so the process has no chance to finish a transaction or close
        // a file. Waiting for its end makes sure that the old process is gone before start() opens
        // the folder again.
        if (m_process && m_process->state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process->processId()), SIGKILL);
            m_process->waitForFinished(5000);
        }
        // From here until the next start() there is no process: next() gives up at once, and
        // send() must not be called.
        m_process.reset();
    }

    // One command is one line with tabs between its fields, such as "insert", "n1" and "from the
    // phone". A field must therefore contain neither a tab nor a newline.
    void send(const QStringList &fields)
    {
        m_process->write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        m_process->waitForBytesWritten(1000);
    }

    // The next answer line, waiting up to the time.
    std::optional<QString> next(int timeoutMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_lines.empty()) {
            // A process that has ended is still read until its output is used up, so its last
            // answers are not lost. The time limit is looked at between waits of at most 100 ms.
            if (clock.elapsed() > timeoutMs || !m_process
                || (m_process->state() == QProcess::NotRunning
                    && m_process->bytesAvailable() == 0)) {
                return std::nullopt;
            }
            m_process->waitForReadyRead(100);
            m_buffer += m_process->readAll();
            // A read may bring several lines or only part of one. From "a\nb\nc" the lines a and b
            // are queued, and c stays in the buffer until its newline arrives.
            qsizetype end = 0;
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                m_lines.push_back(QString::fromUtf8(m_buffer.left(end)));
                m_buffer.remove(0, end + 1);
            }
        }
        QString line = m_lines.front();
        m_lines.erase(m_lines.begin());
        return line;
    }

    bool expect(const QString &line, int timeoutMs = 60000)
    {
        // Takes exactly one line and skips nothing, so an unexpected answer fails here and is used
        // up.
        const std::optional<QString> got = next(timeoutMs);
        EXPECT_EQ(got.value_or(QStringLiteral("<nothing>")), line);
        // An empty optional equals no string, so a timeout returns false even if the expected line
        // is "<nothing>".
        return got == line;
    }

    // The answer is one line per note, closed by "end". In a note's line the id is the second
    // field and the text the third; a missing field reads as an empty string.
    std::map<QString, QString> dump()
    {
        send({QStringLiteral("dump")});
        std::map<QString, QString> notes;
        for (;;) {
            // If the answers stop before "end", the notes read so far are returned, and it is the
            // caller's comparison that fails.
            const std::optional<QString> line = next();
            if (!line || *line == QLatin1String("end")) {
                break;
            }
            const QStringList parts = line->split(QLatin1Char('\t'));
            // emplace() refuses an id that is already in the map, so a note that is stored twice
            // fails the test instead of vanishing in the map.
            EXPECT_TRUE(notes.emplace(parts.value(1), parts.value(2)).second)
                << "twice: " << parts.value(1).toStdString();
        }
        return notes;
    }

    // Waits up to two minutes, since the device may have a long backlog to work through after a
    // kill or an outage. Any other answer counts as a failure.
    bool settle()
    {
        send({QStringLiteral("settle")});
        return expect(QStringLiteral("settled ok"), 120000);
    }

    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
    QByteArray m_connection;
    bool m_engine;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_buffer;
    std::vector<QString> m_lines;
};

// The notes of the account's mirroring zone: CD_id -> CD_text; a CD_id twice fails the test.
std::map<QString, QString> serverNotes(CloudContainer &cloud)
{
    std::map<QString, QString> notes;
    // Only the mirroring zone is asked, so a record in another zone is missing from the result.
    QueryResult page = await(cloud.privateCloudDatabase().perform(
        Query(QStringLiteral("CD_Note")), CloudMirroringContainer::mirroringZone()));
    for (;;) {
        for (const RecordResult &result : page.results) {
            // A result without a record is passed over and does not count as a note.
            if (result.record) {
                const QString id
                    = result.record->string(QStringLiteral("CD_id")).value_or(QString());
                EXPECT_TRUE(
                    notes
                        .emplace(
                            id,
                            result.record->string(QStringLiteral("CD_text")).value_or(QString()))
                        .second)
                    << "twice on the server: " << id.toStdString();
            }
        }
        // The server answers in pages; a page without a cursor is the last one.
        if (!page.cursor) {
            break;
        }
        page = await(cloud.privateCloudDatabase().perform(*page.cursor));
    }
    return notes;
}

// Stops the server and starts it again later, as an outage.
void runScript(testsupport::CloudServer &server, const QString &command)
{
    QProcess script;
    script.start(server.scriptPath(), {command, server.folder()});
    // These assertions leave only this function. The caller goes on, with the failure recorded in
    // the test.
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The output is
// trimmed, so sqlite3's "ok" with its newline equals "ok", and a query without rows gives an empty
// string.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// What sqlite3 and psql say of the result: every store file is sound and holds each note once;
// the server holds each note once, in the mirroring zone.
void checkWithRealTools(testsupport::CloudServer &server, const QString &user,
                        const std::vector<QString> &folders, std::size_t expected)
{
    for (const QString &folder : folders) {
        // The "local" store is checked along with the mirrored ones.
        for (const StoreDescription &store : stores(folder)) {
            EXPECT_EQ(run(QStringLiteral("sqlite3"),
                          {store.filePath, QStringLiteral("PRAGMA integrity_check")}),
                      QStringLiteral("ok"));
            // Only ids that occur more than once come out of this query, so empty output is the
            // good result.
            EXPECT_EQ(run(QStringLiteral("sqlite3"),
                          {store.filePath,
                           QStringLiteral("SELECT id FROM Note GROUP BY id "
                                          "HAVING count(*) > 1")}),
                      QString())
                << store.filePath.toStdString();
        }
    }
    // The options -At make psql print bare rows with "|" between the columns, which the comparison
    // below relies on.
    const auto [code, output] = server.psql(
        user,
        {QStringLiteral("-At"), QStringLiteral("-c"),
         QStringLiteral("SELECT count(*), count(DISTINCT fields -> 'CD_id'), "
                        "count(*) FILTER (WHERE zone_name = 'com.apple.coredata.cloudkit.zone') "
                        "FROM cloud.query_records(0::smallint, NULL, NULL, 'CD_Note', NULL, "
                        "NULL, false, 1000000, NULL, NULL, NULL)")});
    EXPECT_EQ(code, 0) << output.toStdString();
    // The three counts are all records, distinct ids and records in the mirroring zone. For two
    // notes the row must be 2|2|2: a duplicate would give 3|2|3, and a record in some other zone
    // 2|2|1.
    EXPECT_EQ(output.trimmed(), QStringLiteral("%1|%1|%1").arg(expected));
}

} // namespace

// Both processes run their engine and the test never sends "export" or "import", so each change
// has to cross by itself within the time limit. Create, edit and delete are each followed across
// before the next step, which keeps conflicts out of this test.
TEST(MirroringProcesses, TwoDevicesAsTwoProcessesStayInStep)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("ann");
    const QByteArray ann = server->connectionString(user);
    QTemporaryDir phoneFolder;
    QTemporaryDir tabletFolder;
    DeviceProcess phone(phoneFolder.path(), ann, true);
    DeviceProcess tablet(tabletFolder.path(), ann, true);

    phone.send({QStringLiteral("insert"), QStringLiteral("n1"), QStringLiteral("from the phone")});
    // The answer has to be read before the next command, or dump() and expect() would find it in
    // place of their own.
    ASSERT_TRUE(phone.expect(QStringLiteral("saved\tn1\tfrom the phone")));
    // The engines run on their own: the save goes out and comes in without being asked.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return tablet.dump() == std::map<QString, QString> {{"n1", "from the phone"}};
        },
        15000));
    tablet.send({QStringLiteral("edit"), QStringLiteral("n1"), QStringLiteral("tablet edit")});
    ASSERT_TRUE(tablet.expect(QStringLiteral("saved\tn1\ttablet edit")));
    tablet.send({QStringLiteral("insert"), QStringLiteral("n2"), QStringLiteral("second")});
    ASSERT_TRUE(tablet.expect(QStringLiteral("saved\tn2\tsecond")));
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return phone.dump()
                == std::map<QString, QString> {{"n1", "tablet edit"}, {"n2", "second"}};
        },
        15000));
    phone.send({QStringLiteral("delete"), QStringLiteral("n1")});
    ASSERT_TRUE(phone.expect(QStringLiteral("deleted\tn1")));
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return tablet.dump() == std::map<QString, QString> {{"n2", "second"}};
        },
        15000));
    // The test's own connection as the same user shows what the server holds, independent of
    // either process.
    CloudContainer cloud(ann);
    EXPECT_EQ(serverNotes(cloud), (std::map<QString, QString> {{"n2", "second"}}));
    checkWithRealTools(*server, user, {phoneFolder.path(), tabletFolder.path()}, 1);
}

// First an export and then an import is cut off by a kill, and the device has to complete the work
// after its restart. Sizes alone would hide duplicates, but the helpers that build the maps fail
// on an id that appears twice.
TEST(MirroringProcesses, KilledInTheMiddleOfAnExportOrAnImportEveryNoteEndsUpExactlyOnce)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("ann");
    const QByteArray ann = server->connectionString(user);
    QTemporaryDir phoneFolder;
    QTemporaryDir tabletFolder;
    constexpr int count = 1000;
    {
        // Started without the engine argument, so that the work to be interrupted begins with the
        // command sent below.
        DeviceProcess phone(phoneFolder.path(), ann, false);
        phone.send({QStringLiteral("bulk"), QStringLiteral("b"), QString::number(count)});
        ASSERT_TRUE(phone.expect(QStringLiteral("bulk\t%1").arg(count)));
        // No answer is awaited, because the process is to be killed while this command is still at
        // work.
        phone.send({QStringLiteral("export")});
        // Some batches are on the server, the rest is not.
        CloudContainer cloud(ann);
        testsupport::waitUntil(
            [&] {
                try {
                    // One visible note is enough to show that the export has begun. A CloudError
                    // from an early query counts as "not yet" and the polling goes on.
                    return !serverNotes(cloud).empty();
                } catch (const CloudError &) {
                    return false;
                }
            },
            20000);
        phone.kill();
        // Shows that the kill came in time. Had all 1000 notes been on the server already, nothing
        // would have been interrupted, and the check fails.
        EXPECT_LT(serverNotes(cloud).size(), std::size_t(count));
        phone.start();
        ASSERT_TRUE(phone.settle());
        EXPECT_EQ(phone.dump().size(), std::size_t(count));
        EXPECT_EQ(serverNotes(cloud).size(), std::size_t(count));
    }
    {
        DeviceProcess tablet(tabletFolder.path(), ann, false);
        tablet.send({QStringLiteral("import")});
        // Waits 150 to 449 ms, so that from run to run the kill meets the import at different
        // points.
        QThread::msleep(150 + QRandomGenerator::global()->bounded(300));
        tablet.kill();
        tablet.start();
        ASSERT_TRUE(tablet.settle());
        const auto notes = tablet.dump();
        EXPECT_EQ(notes.size(), std::size_t(count));
    }
    // Both device objects are gone by now, so sqlite3 reads the files as the killed processes left
    // them.
    checkWithRealTools(*server, user, {phoneFolder.path(), tabletFolder.path()}, count);
}

// A save must succeed locally without the server, and must cross later without a new command from
// the test.
TEST(MirroringProcesses, WhatIsSavedWhileTheServerIsDownGoesOutOnceItIsBack)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray ann = server->connectionString(unique("ann"));
    QTemporaryDir phoneFolder;
    QTemporaryDir tabletFolder;
    DeviceProcess phone(phoneFolder.path(), ann, true);
    DeviceProcess tablet(tabletFolder.path(), ann, true);
    phone.send({QStringLiteral("insert"), QStringLiteral("before"), QStringLiteral("up")});
    ASSERT_TRUE(phone.expect(QStringLiteral("saved\tbefore\tup")));
    // Makes sure that both devices are in step before the outage, so the second note is the only
    // thing left to bring across.
    ASSERT_TRUE(testsupport::waitUntil([&] { return tablet.dump().size() == 1; }, 15000));

    runScript(*server, QStringLiteral("stop"));
    phone.send({QStringLiteral("insert"), QStringLiteral("during"), QStringLiteral("down")});
    ASSERT_TRUE(phone.expect(QStringLiteral("saved\tduring\tdown")));
    // The explicit export proves that an attempt failed during the outage; without it the server
    // might be back before the engine had tried.
    phone.send({QStringLiteral("export")});
    EXPECT_TRUE(phone.expect(QStringLiteral("export failed")));
    runScript(*server, QStringLiteral("start"));
    // Neither device is asked: the retry and the reconnect bring it across.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return tablet.dump()
                == std::map<QString, QString> {{"before", "up"}, {"during", "down"}};
        },
        40000));
}

// Two devices of one user make random creates, edits and deletes while either is killed (kill
// -9), the server restarts and connections drop at random moments. After both settle, the two
// libraries equal each other and the server's, and every change reported as saved is there
// unless a later change replaced it. QUILLARY_CONVERGENCE_SEED picks another run and
// QUILLARY_CONVERGENCE_STEPS a longer one; a failing run's seed is printed.
TEST(MirroringProcesses, SeededRandomWorkOnTwoDevicesConverges)
{
    QUILLARY_CLOUD_SERVER(server);
    bool fromEnvironment = false;
    // An unset variable, or one that is no integer, leaves the flag false, and the fixed default
    // is used. A seed of 0 given on purpose is kept, because the flag decides and not the value.
    const quint32 seed
        = quint32(qEnvironmentVariableIntValue("QUILLARY_CONVERGENCE_SEED", &fromEnvironment));
    const quint32 usedSeed = fromEnvironment ? seed : 20261231u;
    bool stepsGiven = false;
    const int givenSteps = qEnvironmentVariableIntValue("QUILLARY_CONVERGENCE_STEPS", &stepsGiven);
    const int steps = stepsGiven ? givenSteps : 240;
    // Adds the seed to the message of each failure from here on.
    SCOPED_TRACE(
        QStringLiteral("convergence seed %1 (QUILLARY_CONVERGENCE_SEED=%1 repeats this run)")
            .arg(usedSeed)
            .toStdString());
    std::printf("convergence seed %u, %d steps\n", usedSeed, steps);
    // This one generator makes the choices of devices, ids, actions and pauses, so a seed repeats
    // the same plan. The timing of the processes and the server still differs between runs.
    QRandomGenerator random(usedSeed);

    const QString user = unique("ann");
    const QByteArray ann = server->connectionString(user);
    QTemporaryDir folders[2];
    std::unique_ptr<DeviceProcess> devices[2];
    for (int d = 0; d < 2; ++d) {
        devices[d] = std::make_unique<DeviceProcess>(folders[d].path(), ann, true);
    }
    // Every id ever tried, including those whose insert was not confirmed or whose note has been
    // deleted since. Later steps may pick such an id, and the device then answers with something
    // other than "saved".
    std::vector<QString> ids;
    // Per device and id: the text it last reported saved, and the texts it sent after that
    // without an answer (killed meanwhile), any of which may have been saved.
    struct Written
    {
        std::optional<QString> reported;
        QSet<QString> unanswered;
    };
    // Kept per device because the server decides which device's last write wins, while an older
    // write of the same device must not come back.
    std::map<QString, Written> written[2];
    QSet<QString> inserted; // reported saved
    QSet<QString> deleteAttempted;
    QSet<QString> deleted; // reported deleted
    int restarts = 0;
    int serial = 0;

    // A missing answer fails the test and reads as an empty string, which matches neither "saved"
    // nor "deleted", so nothing is noted as done.
    const auto answer = [&](DeviceProcess &device) {
        const std::optional<QString> line = device.next();
        EXPECT_TRUE(line) << "a device stopped answering";
        return line.value_or(QString());
    };
    // An assertion in start() does not end this function, so the loop has to look for the failure
    // itself before it uses a device again.
    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
        const int which = int(random.bounded(2));
        DeviceProcess &device = *devices[which];
        const auto saved = [&](const QString &id, const QString &text) {
            // Replaces the whole entry. A confirmed write comes after the unanswered ones of the
            // same device, so those may no longer be the final text.
            written[which][id] = Written {text, {}};
        };
        // Of 100 rolls 35 insert, 40 edit, 12 delete, 6 kill a device, 3 drop connections, 2
        // restart the server and 2 pause. After two restarts the rolls 96 and 97 pause too. While
        // there are no ids every roll inserts, since the other branches need one to pick.
        const int roll = int(random.bounded(100));
        if (roll < 35 || ids.empty()) {
            // The serial is never reused, so an id stands for one note throughout the run. Texts
            // carry the step number and a letter for the kind of write, which makes each text
            // unique and traceable.
            const QString id = QStringLiteral("n%1").arg(++serial);
            const QString text = QStringLiteral("t%1").arg(step);
            ids.push_back(id);
            device.send({QStringLiteral("insert"), id, text});
            if (answer(device).startsWith(QLatin1String("saved"))) {
                inserted.insert(id);
                saved(id, text);
            }
        } else if (roll < 75) {
            const QString id = ids[random.bounded(quint32(ids.size()))];
            const QString text = QStringLiteral("e%1").arg(step);
            device.send({QStringLiteral("edit"), id, text});
            if (answer(device).startsWith(QLatin1String("saved"))) {
                saved(id, text);
            }
        } else if (roll < 87) {
            const QString id = ids[random.bounded(quint32(ids.size()))];
            // Noted before the answer: once a delete was tried, the note's absence at the end no
            // longer counts as a loss.
            deleteAttempted.insert(id);
            device.send({QStringLiteral("delete"), id});
            if (answer(device).startsWith(QLatin1String("deleted"))) {
                deleted.insert(id);
            }
        } else if (roll < 93) {
            // Killed in the middle of a save, or of the engine's work after one.
            const QString id = ids[random.bounded(quint32(ids.size()))];
            const QString text = QStringLiteral("k%1").arg(step);
            // The kill may come before or after the commit, so the text is noted as possible and
            // not as saved. The answer is never read, and start() clears whatever had arrived of
            // it.
            written[which][id].unanswered.insert(text);
            device.send({QStringLiteral("edit"), id, text});
            // Between 0 and 39 ms, which spreads the kills over the save and the engine's work
            // that follows it.
            QThread::msleep(random.bounded(40));
            device.kill();
            device.start();
        } else if (roll < 96) {
            server->dropConnections(user);
        } else if (roll < 98 && restarts < 2) {
            ++restarts;
            server->restart();
        } else {
            QThread::msleep(50 + random.bounded(250));
        }
    }
    ASSERT_FALSE(HasFatalFailure());
    // The first device settles before the second has sent its last changes. The second round lets
    // it fetch those.
    for (int round = 0; round < 2; ++round) {
        for (auto &device : devices) {
            ASSERT_TRUE(device->settle());
        }
    }
    const auto first = devices[0]->dump();
    const auto second = devices[1]->dump();
    CloudContainer cloud(ann);
    const auto onServer = serverNotes(cloud);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, onServer);
    checkWithRealTools(*server, user, {folders[0].path(), folders[1].path()}, onServer.size());
    // Only a confirmed insert whose note nobody tried to delete has to be there; an unconfirmed
    // one may be present or absent.
    for (const QString &id : inserted) {
        if (!deleteAttempted.contains(id)) {
            EXPECT_TRUE(first.count(id)) << "lost: " << id.toStdString();
        }
    }
    // A confirmed deletion holds even against edits from the other device.
    for (const QString &id : deleted) {
        EXPECT_FALSE(first.count(id)) << "deleted, yet there: " << id.toStdString();
    }
    // A note holds what one of the devices wrote last (a device's later write replaces its
    // earlier ones; the two devices' writes are merged by time of arrival).
    for (const auto &[id, text] : first) {
        // Suppose a device reported t3 and was then killed while it sent k7: both t3 and k7 are
        // accepted. An e2 from before t3 is not, unless it is the other device's latest write.
        bool latest = false;
        for (const auto &device : written) {
            const auto found = device.find(id);
            if (found != device.end()) {
                latest = latest || found->second.reported == text
                    || found->second.unanswered.contains(text);
            }
        }
        EXPECT_TRUE(latest) << id.toStdString() << " holds " << text.toStdString()
                            << ", which is no device's latest write";
    }
}
