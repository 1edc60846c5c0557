// An AI token expanded by real "quillary shortcuts" processes through a loopback chat server, as
// the README shows it: the answer in valid JSON, an API error as "#message#", a slow answer as
// "#TIMEOUT#".
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include "tests/Quillary/AI/LoopbackServer.h"
#include "tests/support/TempContainer.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;
namespace Keys = quillary::AISettingsKeys;

// The outcome of one process. The code stays -1 if the process crashed or did not finish, so a
// test for 0 fails in both cases.
struct CommandRun
{
    int code = -1;
    Json json;
    QString err;
};

// Each command runs in a process of its own, so the settings written in SetUp() and the snippets
// created by one run reach the next through storage and not through memory.
class AIShortcutsCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.answer([this](const httplib::Request &request, httplib::Response &response) {
            // The last message is the one built from the token. Looking just there keeps words in
            // the instructions before it from triggering a branch.
            const std::string prompt = Json::parse(request.body)["messages"].back()["content"];
            if (prompt.find("slow") != std::string::npos) {
                // Eight seconds against the timeout of 1 stored below, so the client has given up
                // before the normal answer at the end is sent.
                server.wait(std::chrono::milliseconds(8000));
            }
            if (prompt.find("refuse") != std::string::npos) {
                response.status = 429;
                response.set_content(
                    R"({"error": {"message": "Rate limit reached", "type": "requests"}})",
                    "application/json");
                return;
            }
            const Json answer {{"choices",
                                Json::array({{{"index", 0},
                                              {"message",
                                               {{"role", "assistant"},
                                                {"content", "Snow \"falls\"\nsoftly"}}}}})}};
            response.set_content(answer.dump(), "application/json");
        });
        quillary::SharedSettingsRepository settings;
        // The quotes are part of the stored text: this setting holds a JSON string, while the ones
        // below are stored plain.
        ASSERT_TRUE(
            settings.setString(QStringLiteral("\"customAPI\""), Keys::placeholderProvider()));
        ASSERT_TRUE(settings.setString(server.base() + QStringLiteral("/v1/chat"),
                                       Keys::customServerUrl()));
        ASSERT_TRUE(
            settings.setString(QStringLiteral("local-model"), Keys::customPlaceholderModel()));
        ASSERT_TRUE(settings.setString(QStringLiteral("1"), Keys::openAIRequestTimeout()));
    }

    // Runs "shortcuts run" with the given arguments in the container's environment and collects
    // exit code, error output and parsed output.
    CommandRun shortcuts(const QStringList &arguments)
    {
        QProcess process;
        process.setEnvironment(container.environment());
        process.start(QStringLiteral(QUILLARY_PROGRAM_PATH),
                      QStringList {QStringLiteral("shortcuts"), QStringLiteral("run")} + arguments);
        // Closing standard input gives the program an end of file, so it cannot hang waiting for
        // input.
        process.closeWriteChannel();
        CommandRun run;
        if (!process.waitForFinished(30000)) {
            // The second wait reaps the killed process before the QProcess object goes out of
            // scope.
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << arguments.join(' ').toStdString() << " did not finish";
            return run;
        }
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.err = QString::fromUtf8(process.readAllStandardError());
        // With exceptions turned off, output that is not JSON becomes a discarded value instead of
        // throwing, and is_object() is then false for it.
        run.json = Json::parse(process.readAllStandardOutput().toStdString(), nullptr, false);
        return run;
    }

    // Declared before the server, so it is constructed first and destroyed last.
    testsupport::TempContainer container;
    aitest::LoopbackServer server;
};

TEST_F(AIShortcutsCommandTest, AnAITokenExpandsThroughTheConfiguredServer)
{
    CommandRun run = shortcuts({QStringLiteral("Create Snippet"), QStringLiteral("--name"),
                                QStringLiteral("Haiku"), QStringLiteral("--template"),
                                QStringLiteral("Today: {@ai|None|Write a haiku@}")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    run = shortcuts({QStringLiteral("Expand Last Used Snippet")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_TRUE(run.json.is_object()) << "not JSON: " << run.json.dump();
    // The quotes and the line break of the answer have to survive two rounds of JSON, the server's
    // reply and the command's output.
    EXPECT_EQ(run.json["value"], "Today: Snow \"falls\"\nsoftly");
    const auto requests = server.requests();
    // A single request for two runs shows that creating the snippet does not contact the server,
    // just expanding it does.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v1/chat");
    EXPECT_EQ(requests[0].json()["model"], "local-model");
    EXPECT_EQ(requests[0].json()["messages"].back(),
              (Json {{"role", "user"}, {"content", "Instructions: Write a haiku"}}));

    // The library's own copy of the instructions went first.
    EXPECT_GT(requests[0].json()["messages"].size(), 1u);
    EXPECT_EQ(requests[0].json()["messages"][0]["role"], "system");
}

TEST_F(AIShortcutsCommandTest, AnAPIErrorAndASlowAnswerBecomeMarkers)
{
    CommandRun run = shortcuts({QStringLiteral("Create Snippet"), QStringLiteral("--name"),
                                QStringLiteral("Markers"), QStringLiteral("--template"),
                                QStringLiteral("{@ai|None|refuse@} / {@ai|None|slow@}")});
    // Both tokens will fail, yet the expansion below must still exit with 0: a failed token
    // becomes a marker in the text and leaves the " / " around it intact.
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    run = shortcuts({QStringLiteral("Expand Last Used Snippet")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.json["value"], "#Rate limit reached# / #TIMEOUT#");
    // One request per token, so neither the 429 nor the timeout is retried, and the first failure
    // does not stop the second token.
    EXPECT_EQ(server.requestCount(), 2u);
}

} // namespace
