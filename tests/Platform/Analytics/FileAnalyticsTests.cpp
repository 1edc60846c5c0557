/*
 * Drives the JSON-lines log through its public calls and then judges the file left on disk. The
 * tests look at the shape and order of the lines, at appending by a second logger and by four
 * threads, and at which kinds of file are written to. readLines parses the file back, and
 * standardErrorOf catches what is said when a line cannot be written. Each test needs its
 * TempContainer before it takes a path.
 */
#include "Platform/Analytics/FileAnalytics.h"

#include "tests/support/TempContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using platform::FileAnalytics;
using Json = nlohmann::ordered_json;

namespace {

std::vector<Json> readLines(const QString &path)
{
    QFile file(path);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. If the
    // open fails, the caller gets an empty list and its own size check fails.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<Json> lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Splitting text that ends in a newline gives one more, empty piece, and Json::parse would
        // throw on it.
        if (!line.isEmpty()) {
            lines.push_back(Json::parse(line.toStdString()));
        }
    }
    return lines;
}

TEST(FileAnalytics, AppendsOneJsonLinePerCallInTheAppGroupContainer)
{
    testsupport::TempContainer container;
    const auto path = FileAnalytics::defaultFilePath(QStringLiteral("group.test"));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, container.groupDir() + QStringLiteral("/analytics.jsonl"));

    FileAnalytics sdk(*path);
    sdk.logEvent(QStringLiteral("CopyTapped"), std::nullopt);
    sdk.logEvent(QStringLiteral("InsertedPlaceholder"),
                 QVariantMap {{QStringLiteral("type"), QStringLiteral("date")},
                              {QStringLiteral("count"), 3},
                              {QStringLiteral("ok"), true}});
    // An empty map differs from nullopt: it has to yield an empty parameters object, while
    // CopyTapped above gets no parameters key at all.
    sdk.logEvent(QStringLiteral("Empty"), QVariantMap {});
    sdk.setUserProperty(QStringLiteral("aiKeySet"), QStringLiteral("YES"));
    sdk.setUserProperty(QStringLiteral("aiKeySet"), std::nullopt);
    sdk.log(QStringLiteral("Grüße <PATH>"));
    sdk.recordError({QStringLiteral("quillary::AppError"),
                     4,
                     {{QStringLiteral("path"), QStringLiteral("<PATH>")}}},
                    {{QStringLiteral("message"), QStringLiteral("Unknown error: x")}});

    const std::vector<Json> lines = readLines(*path);
    ASSERT_EQ(lines.size(), 7u);
    const QRegularExpression utcTime(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"));
    for (const Json &line : lines) {
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.begin().key(), "time");
        EXPECT_TRUE(
            utcTime.match(QString::fromStdString(line["time"].get<std::string>())).hasMatch());
        EXPECT_EQ(std::next(line.begin()).key(), "kind");
    }
    // The time cannot be known beforehand, so it is copied from the line itself. Comparing whole
    // objects then also shows that no further key was written.
    EXPECT_EQ(lines[0],
              Json::parse(R"({"time":)" + lines[0]["time"].dump()
                          + R"(,"kind":"event","name":"CopyTapped"})"));
    EXPECT_FALSE(lines[0].contains("parameters"));
    // QVariantMap sorts by key, so type, count, ok are written as count, ok, type. ordered_json
    // compares keys in order, so the expected text has to follow that.
    EXPECT_EQ(lines[1]["parameters"], Json::parse(R"({"count":3,"ok":true,"type":"date"})"));
    EXPECT_EQ(lines[2]["parameters"], Json::object());
    EXPECT_EQ(lines[3]["kind"], "userProperty");
    EXPECT_EQ(lines[3]["value"], "YES");
    EXPECT_TRUE(lines[4]["value"].is_null());
    EXPECT_EQ(lines[5]["kind"], "log");
    EXPECT_EQ(lines[5]["message"], "Grüße <PATH>");
    EXPECT_EQ(lines[6]["kind"], "error");
    EXPECT_EQ(lines[6]["domain"], "quillary::AppError");
    EXPECT_EQ(lines[6]["code"], 4);
    EXPECT_EQ(lines[6]["userInfo"], Json::parse(R"({"path":"<PATH>"})"));
    EXPECT_EQ(lines[6]["extra"], Json::parse(R"({"message":"Unknown error: x"})"));
}

TEST(FileAnalytics, KeepsEarlierLinesAndLosesNoneFromSeveralThreads)
{
    testsupport::TempContainer container;
    const QString path = container.groupDir() + QStringLiteral("/sub/analytics.jsonl");
    {
        // This logger is gone before the next one opens the same path, so "before" survives only
        // if opening does not truncate the file.
        FileAnalytics first(path);
        first.log(QStringLiteral("before"));
    }
    FileAnalytics sdk(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&sdk] {
            for (int i = 0; i < 50; ++i) {
                sdk.logEvent(QStringLiteral("E"), std::nullopt);
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    const std::vector<Json> lines = readLines(path);
    // 4 threads with 50 events each and the one earlier line make 201. Lines mixed into each other
    // would already have failed to parse.
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(lines[0]["message"], "before");
}

// What the process writes to standard error while `action` runs.
QByteArray standardErrorOf(const std::function<void()> &action)
{
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    FILE *capture = std::tmpfile();
    ::dup2(::fileno(capture), STDERR_FILENO);
    action();
    // Flushed while descriptor 2 still leads to the temporary file; text buffered beyond this
    // point would land on the real standard error and be missing from the result.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Descriptor 2 was a duplicate of the capture's and shared its file offset, which now stands
    // behind the written text. Without the rewind nothing would be read.
    std::rewind(capture);
    QByteArray text;
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) {
        text.append(buffer, static_cast<qsizetype>(count));
    }
    std::fclose(capture);
    return text;
}

TEST(FileAnalytics, WritesOnlyARegularFileOfTheUsersReadableByNobodyElse)
{
    testsupport::TempContainer container;
    const QString path = container.groupDir() + QStringLiteral("/with blanks/analytics.jsonl");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Under umask 022 a file created with the usual mode is readable by group and others, so the
    // check below cannot pass merely because the caller's umask is strict.
    const mode_t previous = ::umask(022);
    FileAnalytics(path).log(QStringLiteral("first"));
    ::umask(previous);
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    // A file an earlier version left readable is tightened.
    QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    FileAnalytics(path).log(QStringLiteral("second"));
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::ReadOther);
    EXPECT_EQ(readLines(path).size(), 2u);

    const QString target = container.root() + QStringLiteral("/target.txt");
    QFile(target).open(QIODevice::WriteOnly);
    struct Case
    {
        const char *name;
        std::function<bool()> place;
    };
    const std::vector<Case> cases {
        // Nobody reads the pipe: an open that waited for a reader would never return.
        {"pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"link", [&] { return QFile::link(target, path); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // mkfifo and link both fail on a path that exists, so first the regular file and then the
        // pipe has to go.
        QFile::remove(path);
        ASSERT_TRUE(c.place());
        const QByteArray said
            = standardErrorOf([&] { FileAnalytics(path).log(QStringLiteral("lost")); });
        EXPECT_TRUE(said.contains("analytics.jsonl")) << said.toStdString();
        // The message names the file; where the user keeps it stays out of the log.
        EXPECT_FALSE(said.contains(container.groupDir().toUtf8())) << said.toStdString();
        EXPECT_EQ(QFileInfo(target).size(), 0);
    }
    QFile::remove(path);
}

} // namespace
