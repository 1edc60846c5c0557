#include "tests/support/TempContainer.h"

#include <QDate>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// One run of "quillary shortcuts …" in its own process, with the test's container.
struct ProgramRun
{
    int code = -1;
    Json json;
    QString err;
};

class ShortcutsCommandTest : public ::testing::Test
{
protected:
    ProgramRun shortcuts(const QStringList &arguments)
    {
        QProcess process;
        process.setEnvironment(container.environment());
        process.start(QStringLiteral(QUILLARY_PROGRAM_PATH),
                      QStringList {QStringLiteral("shortcuts")} + arguments);
        ProgramRun run;
        // A run that needs input it cannot get must end on its own, never wait.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "quillary shortcuts " << arguments.join(' ').toStdString()
                          << " did not finish";
            return run;
        }
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.err = QString::fromUtf8(process.readAllStandardError());
        const auto out = process.readAllStandardOutput();
        if (!out.isEmpty()) {
            run.json = Json::parse(out.toStdString(), nullptr, false);
        }
        return run;
    }

    Json value(const QStringList &arguments)
    {
        const auto run = shortcuts(arguments);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return run.json.is_object() && run.json.contains("value") ? run.json["value"] : Json();
    }

    testsupport::TempContainer container;
};

TEST_F(ShortcutsCommandTest, CreateFindAndExpandRecordTheUse)
{
    const auto year = QString::number(QDate::currentDate().year()).toStdString();
    const auto created = value(
        {QStringLiteral("run"), QStringLiteral("Create Snippet"), QStringLiteral("--name"),
         QStringLiteral("Ticket"), QStringLiteral("--template"),
         QStringLiteral("No. {@auto-inc-number|5|1@} of {@calculated-date|0|yyyy|English@}"),
         QStringLiteral("--tags"), QStringLiteral("work")});
    ASSERT_TRUE(created.is_object());
    const auto id = QString::fromStdString(created["id"].get<std::string>());
    EXPECT_EQ(created["expandCounter"], 0);
    EXPECT_EQ(created["lastUsedDate"], nullptr);

    const auto found = value({QStringLiteral("run"), QStringLiteral("Find Snippet"),
                              QStringLiteral("--snippetName"), QStringLiteral("tick")});
    ASSERT_TRUE(found.is_object());
    EXPECT_EQ(found["id"], created["id"]);
    EXPECT_EQ(found["expandedTemplate"], "No. 5 of " + year);
    EXPECT_EQ(found["expandCounter"], 0);

    const auto stored
        = value({QStringLiteral("run"), QStringLiteral("Find Snippet"), QStringLiteral("--mode"),
                 QStringLiteral("id"), QStringLiteral("--snippetId"), id,
                 QStringLiteral("--resolve"), QStringLiteral("false")});
    EXPECT_EQ(stored["expandCounter"], 1);
    EXPECT_TRUE(stored["lastUsedDate"].is_string());
    EXPECT_EQ(stored["template"],
              "No. {@auto-inc-number|6|1@} of {@calculated-date|0|yyyy|English@}");

    const auto expanded
        = shortcuts({QStringLiteral("run"), QStringLiteral("Expand Last Used Snippet")});
    ASSERT_EQ(expanded.code, 0) << expanded.err.toStdString();
    EXPECT_EQ(expanded.json["value"], "No. 6 of " + year);
    EXPECT_EQ(expanded.json["dialog"], expanded.json["value"]);
    const auto listed = value({QStringLiteral("run"), QStringLiteral("List Snippets"),
                               QStringLiteral("--tags"), QStringLiteral("WORK")});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["expandCounter"], 2);

    QFile analytics(container.groupDir() + QStringLiteral("/analytics.jsonl"));
    ASSERT_TRUE(analytics.open(QIODevice::ReadOnly));
    const auto events = QString::fromUtf8(analytics.readAll());
    for (const auto &event :
         {"RunCreateSnippetIntent", "RunFindSnippetIntent", "RunExpandLastUsedSnippetIntent"}) {
        EXPECT_TRUE(events.contains(QLatin1String(event))) << event;
    }
}

TEST_F(ShortcutsCommandTest, InputTokensStayAsWrittenAndTheRunEnds)
{
    value({QStringLiteral("run"), QStringLiteral("Create Snippet"), QStringLiteral("--name"),
           QStringLiteral("Form"), QStringLiteral("--template"),
           QStringLiteral(
               "Dear {@text|Name@}, size {@selectable|Size|S;M@} #{@auto-inc-number|1|1@}")});
    const auto expanded = shortcuts(
        {QStringLiteral("phrase"), QStringLiteral("Expand the most used snippet in Quillary")});
    ASSERT_EQ(expanded.code, 0) << expanded.err.toStdString();
    EXPECT_EQ(expanded.json["value"], "Dear {@text|Name@}, size {@selectable|Size|S;M@} #1");
}

TEST_F(ShortcutsCommandTest, FailuresAndUsageErrorsHaveTheirCodes)
{
    auto run = shortcuts({QStringLiteral("run"), QStringLiteral("Expand Last Used Snippet")});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Snippet not found")));
    EXPECT_TRUE(run.json.is_null());

    run = shortcuts({QStringLiteral("run"), QStringLiteral("Create Snippet"),
                     QStringLiteral("--name"), QStringLiteral("   "), QStringLiteral("--template"),
                     QStringLiteral("x")});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Name is required to create a snippet.")));

    for (const auto &arguments :
         {QStringList {QStringLiteral("run"), QStringLiteral("Make Coffee")},
          QStringList {QStringLiteral("run"), QStringLiteral("Create Snippet"),
                       QStringLiteral("--name"), QStringLiteral("x")},
          QStringList {QStringLiteral("unknown")}}) {
        EXPECT_EQ(shortcuts(arguments).code, 2) << arguments.join(' ').toStdString();
    }
}

TEST_F(ShortcutsCommandTest, TheAllEntryNeverDeletesTheLibrary)
{
    value({QStringLiteral("run"), QStringLiteral("Create Snippet"), QStringLiteral("--name"),
           QStringLiteral("Keep"), QStringLiteral("--template"), QStringLiteral("x"),
           QStringLiteral("--collection"), QStringLiteral("R&D")});
    const auto collections = value({QStringLiteral("run"), QStringLiteral("List Collections")});
    ASSERT_EQ(collections.size(), 2u);
    for (const auto &entry : collections) {
        if (entry != "R&D") {
            value({QStringLiteral("run"), QStringLiteral("Delete Collection"),
                   QStringLiteral("--collection"),
                   QString::fromStdString(entry.get<std::string>())});
        }
    }
    const auto listed = value({QStringLiteral("run"), QStringLiteral("List Snippets")});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["collection"], "R&D");

    const auto actions = shortcuts({QStringLiteral("list")});
    EXPECT_EQ(actions.json.size(), 15u);
}

} // namespace
