/*
 * Runs the built programs as a script would and judges their exit codes, JSON output and messages.
 * A case uses execute() for a program as a whole, shortcuts() for a shortcuts command, or value()
 * when the answer's value field is enough; each of these builds on the one before. Every run is a
 * new process, so what one command stores reaches the next through the files of the fixture's
 * container. The order of commands in a case therefore matters, as later expectations rest on
 * counters and lists that earlier runs left. Exit code 0 stands for success, 1 for an action that
 * failed and 2 for a request refused as written.
 */
#include "tests/support/TempContainer.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace {

using Json = nlohmann::json;

// One run of a program in its own process, with the test's container.
struct ProgramRun
{
    // Stays -1 after a crash or a time-out, so it never equals a code that a case expects.
    int code = -1;
    // Null when the program printed nothing, and a discarded value when the output was not JSON,
    // as with a usage text.
    Json json;
    QString out;
    QString err;
};

class ShortcutsCommandTest : public ::testing::Test
{
protected:
    // Starts the program, feeds it the input, waits for its end and collects both output streams.
    // A time-out is reported as a test failure here, and the caller gets a run with code -1 and
    // empty texts.
    ProgramRun execute(const QString &program, const QStringList &arguments,
                       const QByteArray &input = {})
    {
        QProcess process;
        process.setEnvironment(container.environment());
        process.start(program, arguments);
        process.write(input);
        // Gives the program an end of file on its standard input, even when the input is empty. A
        // command that reads standard input would otherwise wait for more until the time-out.
        process.closeWriteChannel();
        ProgramRun run;
        // A run that needs input it cannot get must end on its own, never wait.
        if (!process.waitForFinished(30000)) {
            process.kill();
            // Lets the killed process really end before the QProcess object is destroyed.
            process.waitForFinished();
            ADD_FAILURE() << program.toStdString() << ' ' << arguments.join(' ').toStdString()
                          << " did not finish";
            return run;
        }
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.err = QString::fromUtf8(process.readAllStandardError());
        const auto out = process.readAllStandardOutput();
        run.out = QString::fromUtf8(out);
        if (!out.isEmpty()) {
            // With exceptions switched off, a text that is not JSON does not throw, so runs that
            // print help can pass through here as well.
            run.json = Json::parse(out.toStdString(), nullptr, false);
        }
        return run;
    }

    ProgramRun shortcuts(const QStringList &arguments, const QByteArray &input = {})
    {
        return execute(QStringLiteral(QUILLARY_PROGRAM_PATH),
                       QStringList {QStringLiteral("shortcuts")} + arguments, input);
    }

    // For commands that must succeed: another exit code is a test failure, but the case goes on.
    // An answer without a value field gives null, which is why callers that read fields from it
    // first assert an object or a size.
    Json value(const QStringList &arguments)
    {
        const auto run = shortcuts(arguments);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return run.json.is_object() && run.json.contains("value") ? run.json["value"] : Json();
    }

    testsupport::TempContainer container;
};

// Follows one snippet through two uses. Its number token starts at 5 with step 1, so the first
// expansion reads "No. 5" and leaves 6 in the stored template, and the second reads "No. 6". Both
// the answers and the library are checked on the way.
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

    // The part "tick" in lower case is enough to find "Ticket". Finding by name also expands the
    // snippet, which counts as a use.
    const auto found = value({QStringLiteral("run"), QStringLiteral("Find Snippet"),
                              QStringLiteral("--snippetName"), QStringLiteral("tick")});
    ASSERT_TRUE(found.is_object());
    EXPECT_EQ(found["id"], created["id"]);
    EXPECT_EQ(found["expandedTemplate"], "No. 5 of " + year);
    // The answer shows the snippet as it was before this use; the new count of 1 appears in the
    // next run.
    EXPECT_EQ(found["expandCounter"], 0);

    // With resolve set to false the snippet is returned without being expanded. That this read is
    // not a use itself can be seen further down, where the next expansion gives 6 and the count
    // ends at 2.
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
    // Two uses, one by Find Snippet and one by Expand Last Used Snippet. The tag was created as
    // "work" and is found as "WORK", so the filter ignores case.
    EXPECT_EQ(listed[0]["expandCounter"], 2);

    QFile analytics(container.groupDir() + QStringLiteral("/analytics.jsonl"));
    ASSERT_TRUE(analytics.open(QIODevice::ReadOnly));
    const auto events = QString::fromUtf8(analytics.readAll());
    // Looks for the names anywhere in the file, so neither the order of the events nor their other
    // fields matter here.
    for (const auto &event :
         {"RunCreateSnippetIntent", "RunFindSnippetIntent", "RunExpandLastUsedSnippetIntent"}) {
        EXPECT_TRUE(events.contains(QLatin1String(event))) << event;
    }
}

// Nobody can fill in a text field or a selection in a command run, so those tokens must come out
// unchanged while the number token next to them is still resolved to 1. The action is called by
// its spoken phrase here, not by its name.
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

// Separates actions that were understood but failed, with code 1, from requests that are wrong in
// themselves, with code 2.
TEST_F(ShortcutsCommandTest, FailuresAndUsageErrorsHaveTheirCodes)
{
    // The library is still empty at this point, so there is no last used snippet to expand.
    auto run = shortcuts({QStringLiteral("run"), QStringLiteral("Expand Last Used Snippet")});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Snippet not found")));
    // A failed action prints no JSON; its message goes to standard error.
    EXPECT_TRUE(run.json.is_null());

    // A name of three spaces counts as missing.
    run = shortcuts({QStringLiteral("run"), QStringLiteral("Create Snippet"),
                     QStringLiteral("--name"), QStringLiteral("   "), QStringLiteral("--template"),
                     QStringLiteral("x")});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Name is required to create a snippet.")));

    // An action that does not exist, a required template left out, and an unknown command after
    // "shortcuts".
    for (const auto &arguments :
         {QStringList {QStringLiteral("run"), QStringLiteral("Make Coffee")},
          QStringList {QStringLiteral("run"), QStringLiteral("Create Snippet"),
                       QStringLiteral("--name"), QStringLiteral("x")},
          QStringList {QStringLiteral("unknown")}}) {
        EXPECT_EQ(shortcuts(arguments).code, 2) << arguments.join(' ').toStdString();
    }
}

// The list of collections holds an entry for all snippets beside the real ones. Deleting that
// entry must be accepted with exit code 0, as value() checks, yet leave the snippet and its
// collection in place.
TEST_F(ShortcutsCommandTest, TheAllEntryNeverDeletesTheLibrary)
{
    value({QStringLiteral("run"), QStringLiteral("Create Snippet"), QStringLiteral("--name"),
           QStringLiteral("Keep"), QStringLiteral("--template"), QStringLiteral("x"),
           QStringLiteral("--collection"), QStringLiteral("R&D")});
    const auto collections = value({QStringLiteral("run"), QStringLiteral("List Collections")});
    // The one real collection and the entry for all snippets. The size is asserted so that the
    // loop below surely has an entry to delete.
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
    // The number of actions the program offers; it has to be changed here when an action is added
    // or removed.
    EXPECT_EQ(actions.json.size(), 19u);
}

TEST_F(ShortcutsCommandTest, TheProgramsPrintTheirUsageWithoutOpeningAWindow)
{
    // A window would keep the program running on the offscreen platform until the time-out.
    const struct
    {
        QString program;
        QStringList arguments;
        QString usage;
    } cases[] = {
        {QStringLiteral(QUILLARY_PROGRAM_PATH),
         {QStringLiteral("--help")},
         QStringLiteral("Usage: quillary [options] [link]")},
        {QStringLiteral(QUILLARY_PROGRAM_PATH),
         {QStringLiteral("-h")},
         QStringLiteral("Usage: quillary [options] [link]")},
        {QStringLiteral(ACTIONPANE_PROGRAM_PATH),
         {QStringLiteral("--help")},
         QStringLiteral("Usage: actionpane [options]")},
        {QStringLiteral(QUILLARY_PROGRAM_PATH),
         {QStringLiteral("shortcuts")},
         QStringLiteral("Usage: quillary shortcuts COMMAND")},
    };
    for (const auto &testCase : cases) {
        const auto run = execute(testCase.program, testCase.arguments);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        // Just the beginning is compared, so the options listed below the usage line can change
        // freely.
        EXPECT_TRUE(run.out.startsWith(testCase.usage)) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
    const auto version
        = execute(QStringLiteral(ACTIONPANE_PROGRAM_PATH), {QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    // The literals are joined at compile time, so the output must be the program's name, the
    // build's version and one line break, with nothing after it.
    EXPECT_EQ(version.out, QStringLiteral("actionpane " QUILLARY_VERSION "\n"));

    // An unknown option, a link with a foreign scheme, and two links where one is allowed. Each
    // must end with code 2 and a single line that points to the help.
    for (const auto &arguments :
         {QStringList {QStringLiteral("--bogus")},
          QStringList {QStringLiteral("https://example.com/x")},
          QStringList {QStringLiteral("quillary://a"), QStringLiteral("quillary://b")}}) {
        const auto run = execute(QStringLiteral(QUILLARY_PROGRAM_PATH), arguments);
        EXPECT_EQ(run.code, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("Run “quillary --help” for the options.\n")));
    }
}

// Covers the ways a value can be given from outside the command line: "@" and a path reads a file,
// "@-" reads standard input, and "@@" stands for a plain "@" at the start of a value.
TEST_F(ShortcutsCommandTest, ValuesComeFromFilesAndStandardInput)
{
    // One argument can hold at most 128 KiB, so this template could not be given in the line.
    QString big;
    // Adds whole lines until the text has at least 204800 characters. They are plain ASCII, so the
    // file has as many bytes, well above the limit for one argument.
    for (int line = 0; big.size() < 200 * 1024; ++line) {
        big += QStringLiteral("Line %1 of the report, ticket {@auto-inc-number|7|1@}\n").arg(line);
    }
    // The inner block closes the file, and so writes out what is buffered, before the program
    // reads it.
    const auto path = container.root() + QStringLiteral("/template.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(big.toUtf8());
    }
    const auto created
        = value({QStringLiteral("run"), QStringLiteral("Create Snippet"), QStringLiteral("--name"),
                 QStringLiteral("Report"), QStringLiteral("--template"), QLatin1Char('@') + path});
    // The text must come back complete, with its tokens unexpanded and its last line break kept.
    EXPECT_EQ(created["template"], big.toStdString());
    value({QStringLiteral("run"), QStringLiteral("Create Snippet"), QStringLiteral("--name"),
           QStringLiteral("Second"), QStringLiteral("--template"), QStringLiteral("@@home")});

    const auto listed = value({QStringLiteral("run"), QStringLiteral("List Snippets")});
    ASSERT_EQ(listed.size(), 2u);
    // The output of List Snippets is passed on as it is, so the answer of one command can serve as
    // the input of another. The added line break imitates what a pipe from the program would
    // deliver.
    const auto tagged = shortcuts({QStringLiteral("run"), QStringLiteral("Add Tags to Snippets"),
                                   QStringLiteral("--selectedTags"), QStringLiteral("urgent"),
                                   QStringLiteral("--snippets"), QStringLiteral("@-")},
                                  QByteArray::fromStdString(listed.dump() + "\n"));
    ASSERT_EQ(tagged.code, 0) << tagged.err.toStdString();
    const auto urgent = value({QStringLiteral("run"), QStringLiteral("List Snippets"),
                               QStringLiteral("--tags"), QStringLiteral("urgent")});
    ASSERT_EQ(urgent.size(), 2u);
    // The order of the two snippets is not assumed. "@@home" was given, and one "@" must be left.
    EXPECT_EQ(urgent[0]["name"] == "Second" ? urgent[0]["template"] : urgent[1]["template"],
              "@home");

    // A file that cannot be read is a usage error with code 2, and the message names the path,
    // which contains spaces here.
    const auto missing = container.root() + QStringLiteral("/no such file.txt");
    const auto run = shortcuts({QStringLiteral("run"), QStringLiteral("Create Snippet"),
                                QStringLiteral("--name"), QStringLiteral("x"),
                                QStringLiteral("--template"), QLatin1Char('@') + missing});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains(missing)) << run.err.toStdString();
}

// A refused value must be answered with code 2 and one line that names what would be accepted: the
// two truth values, the known formats, or an example of a valid phrase.
TEST_F(ShortcutsCommandTest, BadValuesAreRefusedWithWhatWouldBeValid)
{
    const QStringList create {QStringLiteral("run"), QStringLiteral("Create Snippet"),
                              QStringLiteral("--name"), QStringLiteral("n")};
    const struct
    {
        QStringList arguments;
        // Parts that must all occur in the message, in whatever order.
        QStringList said;
    } cases[] = {
        {create
             + QStringList {QStringLiteral("--template"), QStringLiteral("t"),
                            QStringLiteral("--quickAccessMenu"), QStringLiteral("maybe")},
         {QStringLiteral("--quickAccessMenu takes true or false")}},
        {create
             + QStringList {QStringLiteral("--template"), QStringLiteral("t"),
                            QStringLiteral("--format"), QStringLiteral("Klingon")},
         {QStringLiteral("“Klingon”"), QStringLiteral("Plain Text"),
          QStringLiteral("Rich Text (RTF)"), QStringLiteral("JavaScript")}},
        {{QStringLiteral("phrase"), QStringLiteral("Make coffee with Quillary")},
         {QStringLiteral("“Expand the most used snippet in Quillary”")}},
    };
    for (const auto &testCase : cases) {
        const auto run = shortcuts(testCase.arguments);
        EXPECT_EQ(run.code, 2) << testCase.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        for (const auto &part : testCase.said) {
            EXPECT_TRUE(run.err.contains(part)) << run.err.toStdString();
        }
    }
    // The refused commands had a valid name and template, so a snippet here would mean that one
    // was stored before the bad option was noticed.
    EXPECT_TRUE(value({QStringLiteral("run"), QStringLiteral("List Snippets")}).empty());

    // A value that starts with dashes looks like an option, so it is joined to its own option with
    // "=".
    const auto dashes = value(create + QStringList {QStringLiteral("--template=-- x")});
    EXPECT_EQ(dashes["template"], "-- x");
    const auto help = shortcuts(
        {QStringLiteral("run"), QStringLiteral("Create Snippet"), QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--quickAccessMenu <true|false>")))
        << help.out.toStdString();
}

// The blanks around " Sales, EMEA " are dropped, but the comma inside is part of the name and must
// not split it into two collections.
TEST_F(ShortcutsCommandTest, CollectionsKeepCommasAndTheOfferedAllEntryClearsOne)
{
    const auto created
        = value({QStringLiteral("run"), QStringLiteral("Create Snippet"), QStringLiteral("--name"),
                 QStringLiteral("Offer"), QStringLiteral("--template"), QStringLiteral("x"),
                 QStringLiteral("--collection"), QStringLiteral(" Sales, EMEA ")});
    EXPECT_EQ(created["collection"], "Sales, EMEA");
    EXPECT_EQ(value({QStringLiteral("run"), QStringLiteral("List Collections")}),
              Json::parse(R"(["All Snippets","Sales, EMEA"])"));

    // Takes the first entry that the program itself offers for the parameter and passes it back
    // unchanged. Choosing it must take the snippet out of its collection, so the field becomes
    // null.
    const auto offered = shortcuts(
        {QStringLiteral("options"), QStringLiteral("Edit Snippet"), QStringLiteral("collection")});
    ASSERT_EQ(offered.code, 0);
    const auto edited = value(
        {QStringLiteral("run"), QStringLiteral("Edit Snippet"), QStringLiteral("--snippet"),
         QString::fromStdString(created["id"].get<std::string>()), QStringLiteral("--collection"),
         QString::fromStdString(offered.json[0].get<std::string>())});
    EXPECT_EQ(edited["collection"], nullptr);
    // Read once more by a new process, which shows that the change was stored and not just
    // returned.
    EXPECT_EQ(value({QStringLiteral("run"), QStringLiteral("List Snippets")})[0]["collection"],
              nullptr);
}

// Makes the database itself refuse writes and checks how that reaches the user: a failed creation
// is an error with code 1, while a failed record of a use is a warning beside a successful
// expansion.
TEST_F(ShortcutsCommandTest, AStoreFailureIsOneLineWithTheRealTextAndWarningsComeOnce)
{
    // This run has to come first, because it creates the database and the table that the triggers
    // below are attached to.
    const auto created
        = value({QStringLiteral("run"), QStringLiteral("Create Snippet"), QStringLiteral("--name"),
                 QStringLiteral("Kept"), QStringLiteral("--template"), QStringLiteral("x")});
    ASSERT_TRUE(created.is_object());
    // The store refuses every further write, with a message that names a real folder.
    const auto reason = QStringLiteral("refused by the check in ") + container.root();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((container.groupDir() + QStringLiteral("/storage/cloud-database.sqlite"))
                               .toUtf8()
                               .constData(),
                           &db),
              SQLITE_OK);
    // Triggers are stored in the database file, so they also hold for the program's own
    // connections later on. INSERT stops new snippets and UPDATE stops changes to the existing
    // one. For INSERT the statement begins with CREATE TRIGGER refuse_INSERT BEFORE INSERT ON
    // DbSnippet.
    for (const char *event : {"INSERT", "UPDATE"}) {
        const auto sql = QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON DbSnippet BEGIN "
                                        "SELECT RAISE(ABORT, '%2'); END;")
                             .arg(QLatin1String(event), reason)
                             .toUtf8();
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
    }
    sqlite3_close(db);

    const auto failed = shortcuts({QStringLiteral("run"), QStringLiteral("Create Snippet"),
                                   QStringLiteral("--name"), QStringLiteral("Lost"),
                                   QStringLiteral("--template"), QStringLiteral("x")});
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.err.count(QLatin1Char('\n')), 1) << failed.err.toStdString();
    // The text given to RAISE has to come through unaltered, with the folder's path in it.
    EXPECT_TRUE(failed.err.contains(reason)) << failed.err.toStdString();
    EXPECT_FALSE(failed.err.contains(QStringLiteral("Error Domain")));

    // The expansion itself succeeds; the use it could not record is told once per message.
    const auto expanded
        = shortcuts({QStringLiteral("run"), QStringLiteral("Expand Last Used Snippet")});
    EXPECT_EQ(expanded.code, 0) << expanded.err.toStdString();
    EXPECT_EQ(expanded.json["value"], "x");
    const auto lines = expanded.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_FALSE(lines.isEmpty());
    // A set drops duplicates, so equal sizes mean that no line was printed twice.
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size())
        << expanded.err.toStdString();
    for (const auto &line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("quillary: warning: "))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Error Domain"))) << line.toStdString();
    }
    EXPECT_TRUE(expanded.err.contains(reason)) << expanded.err.toStdString();
}

// The description of the template parameter must name the guide's path below QUILLARY_SOURCE_DIR,
// and a file must exist there, so moving the guide without adapting the text fails here.
TEST_F(ShortcutsCommandTest, DescribeLeadsToTheGuideOfTheTokens)
{
    for (const auto &action : {QStringLiteral("Create Snippet"), QStringLiteral("Edit Snippet")}) {
        const auto described = shortcuts({QStringLiteral("describe"), action});
        ASSERT_EQ(described.code, 0) << described.err.toStdString();
        // Stays empty when there is no template parameter or it has no description, and the search
        // for the path then fails.
        std::string guide;
        for (const auto &parameter : described.json["parameters"]) {
            if (parameter["name"] == "template") {
                guide = parameter.value("description", std::string());
            }
        }
        const auto path
            = qEnvironmentVariable("QUILLARY_SOURCE_DIR") + QStringLiteral("/docs/templates.md");
        EXPECT_NE(guide.find(path.toStdString()), std::string::npos) << guide;
        EXPECT_TRUE(QFile::exists(path));
    }
}

} // namespace
