// The real program: events another process queued are forwarded once when its window turns active.

#include "tests/Quillary/Settings/KeyboardTestSupport.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using quillary::testing::peerReads;
using quillary::testing::peerScript;
using quillary::testing::peerSets;

namespace {

// Reads the whole file anew on each call. A file that cannot be opened gives an empty list, which
// lets the caller poll before the program has written anything. A line that does not parse, such
// as one still being written, becomes an empty object and matches none of the kinds looked for
// below.
std::vector<QJsonObject> analyticsLines(const QString &path)
{
    std::vector<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            lines.push_back(QJsonDocument::fromJson(line).object());
        }
    }
    return lines;
}

} // namespace

TEST(KeyboardActivationProcess, TheWindowForwardsTheQueuedEventsOnceWhenItTurnsActive)
{
    testsupport::TempContainer container;
    const QString suite = QDir(container.groupDir()).filePath("group.renvaldor.Quillary.json");
    const QString standard = QDir(container.configDir()).filePath("quillary.json");
    const QString analytics = QDir(container.groupDir()).filePath("analytics.jsonl");
    // The folders and both stores are filled before the program starts, so it finds this state at
    // its first activation.
    ASSERT_TRUE(QDir().mkpath(container.groupDir()) && QDir().mkpath(container.configDir()));
    peerSets(standard, "AppleKeyboards", "array",
             R"([{"type": "string", "value": "renvaldor.Quillary.Quillary-Keyboard"}])");
    peerSets(suite, "didStart", "bool", "true");
    {
        QProcess python;
        // Queues event-0 to event-2. The script must have ended before the program starts, or the
        // program could find a shorter queue.
        python.start("python3", {peerScript(), "append", suite, "keyboard-events", "3"});
        ASSERT_TRUE(python.waitForFinished(30000));
        ASSERT_EQ(python.exitCode(), 0);
    }

    QProcess app;
    app.setEnvironment(container.environment());
    app.start(QStringLiteral(QUILLARY_PROGRAM_PATH), {});
    // The keyboard's events among the app's own (a new library's first start logs its starter
    // snippets, for one).
    const auto isKeyboardEvent = [](const QJsonObject &line) {
        return line["kind"] == "event" && line["name"].toString().startsWith("event-");
    };
    const auto forwarded = [&] {
        int events = 0;
        for (const QJsonObject &line : analyticsLines(analytics)) {
            events += isKeyboardEvent(line) ? 1 : 0;
        }
        return events;
    };
    // Both conditions are needed: the events may be logged before the queue is removed. The count
    // is tested with >= so that a duplicate ends the wait too and then fails in the exact
    // comparison at the end.
    const bool done = testsupport::waitUntil(
        [&] { return forwarded() >= 3 && !peerReads(suite).contains("keyboard-events"); }, 60000);
    // Time for a second, wrong forwarding to show.
    testsupport::spinFor(500);
    // Stopped before the assertion, so the log no longer grows while it is read below and the
    // error output is complete.
    app.kill();
    app.waitForFinished(10000);
    ASSERT_TRUE(done) << app.readAllStandardError().toStdString();

    QStringList seen;
    // Keeps the file's order, so the installed property has to come before the events, and the
    // events in the order they were queued.
    for (const QJsonObject &line : analyticsLines(analytics)) {
        if (line["kind"] == "userProperty" && line["name"] == "keyboardInstalled") {
            seen << "installed=" + line["value"].toString();
        } else if (isKeyboardEvent(line)) {
            seen << line["name"].toString();
        }
    }
    EXPECT_EQ(seen, (QStringList {"installed=YES", "event-0", "event-1", "event-2"}));
}
