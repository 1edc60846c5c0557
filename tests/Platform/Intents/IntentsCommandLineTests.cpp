/*
 * Runs IntentsCommandLine against the FakeApp package and checks exit code, standard output and
 * standard error, and often what reached the intent. The fixture's run() drives one command to its
 * end and collects an Outcome; echoed() builds on it for tests that only care how a text argument
 * is read. Standard input is replaced by the `input` bytes, with a count of the reads. Results are
 * JSON on the output, while faults go to the error stream and leave the output empty. The list of
 * recorded runs is static, so tests that run several commands clear it in between.
 */
#include "FakeIntents.h"

#include "Platform/Intents/IntentsCommandLine.h"

#include "tests/support/TempContainer.h"

#include <QCoro/QCoroTask>
#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace platform;
using intentstest::FakeApp;
using Json = nlohmann::ordered_json;

namespace {

class IntentsCommandLineTest : public ::testing::Test
{
protected:
    struct Outcome
    {
        // Stands for "not run yet" until the command returns its own code.
        int code = -1;
        QString out;
        QString err;
        // Throws if the output is not JSON, so tests check the exit code first where they want a
        // readable failure. The ordered type keeps keys as printed, and comparing two objects also
        // compares the order of their keys.
        Json json() const { return Json::parse(out.toStdString()); }
    };

    Outcome run(const QStringList &arguments)
    {
        Outcome outcome;
        QTextStream out(&outcome.out);
        QTextStream err(&outcome.err);
        IntentsCommandLine commandLine(app.package);
        // Called only when a command asks for standard input, so the counter shows whether and how
        // often that happened.
        commandLine.setStandardInput([this] {
            ++inputReads;
            return input;
        });
        // Blocks until the coroutine has finished, so the streams and the argument list, all
        // living in this frame or the caller's, outlast it.
        outcome.code = QCoro::waitFor(commandLine.run(arguments, &out, &err));
        return outcome;
    }

    QString echoed(const QStringList &parameters)
    {
        FakeApp::runs().clear();
        const auto outcome
            = run(QStringList {QStringLiteral("run"), QStringLiteral("EchoIntent")} + parameters);
        EXPECT_EQ(outcome.code, IntentsCommandLine::success)
            << parameters.join(' ').toStdString() << ": " << outcome.err.toStdString();
        // A failed command has no output to parse and parsing would throw, so the failure above is
        // reported and an empty text returned instead.
        return outcome.code == IntentsCommandLine::success
            ? QString::fromStdString(outcome.json()["value"].get<std::string>())
            : QString();
    }

    QByteArray input;
    int inputReads = 0;

    // GoogleTest builds a new fixture for each test, and constructing the app empties the recorded
    // runs, so no test sees those of another.
    FakeApp app;
};

TEST_F(IntentsCommandLineTest, ListsEveryActionWithItsParameters)
{
    const auto outcome = run({QStringLiteral("list")});
    ASSERT_EQ(outcome.code, IntentsCommandLine::success) << outcome.err.toStdString();
    const auto json = outcome.json();
    // The four intents come in the order FakeApp adds them, so index 0 is EchoIntent, and index 2
    // of its parameters is "loud".
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(json[0]["type"], "EchoIntent");
    EXPECT_EQ(json[0]["title"], "Echo Text");
    EXPECT_EQ(json[0]["parameters"][2]["name"], "loud");
    EXPECT_EQ(json[0]["parameters"][2]["default"], true);
    EXPECT_EQ(json[0]["parameters"][0]["required"], true);
}

TEST_F(IntentsCommandLineTest, DescribesAnActionByTitleOrTypeName)
{
    // A title matches without regard to case, and both names must lead to the same description.
    for (const auto &name : {QStringLiteral("echo text"), QStringLiteral("EchoIntent")}) {
        const auto outcome = run({QStringLiteral("describe"), name});
        ASSERT_EQ(outcome.code, IntentsCommandLine::success);
        const auto json = outcome.json();
        EXPECT_EQ(json["description"], "Says it back.");
        // The first summary case names the value it is for; the fallback is checked by what it
        // lists.
        EXPECT_EQ(json["summary"][0]["when"]["colour"], "blue");
        EXPECT_EQ(json["summary"][1]["listed"][0], "loud");
        EXPECT_EQ(json["parameters"][3]["cases"][1]["title"], "Deep Blue");
        EXPECT_EQ(json["parameters"][4]["hasOptions"], true);
    }
}

TEST_F(IntentsCommandLineTest, RunsWithTypedValuesAndDefaults)
{
    // Mixes the accepted forms: name and value as two words, name=value, a list parameter repeated
    // once per item, and an enumeration given by its title.
    const auto outcome = run(
        {QStringLiteral("run"), QStringLiteral("Echo Text"), QStringLiteral("--text"),
         QStringLiteral("hi there"), QStringLiteral("--words"), QStringLiteral("a"),
         QStringLiteral("--words=b"), QStringLiteral("--colour"), QStringLiteral("Deep Blue")});
    ASSERT_EQ(outcome.code, IntentsCommandLine::success) << outcome.err.toStdString();
    EXPECT_EQ(outcome.json(), Json::parse(R"({"value":"hi there","dialog":"Echoed"})"));
    ASSERT_EQ(FakeApp::runs().size(), 1u);
    const auto &parameters = FakeApp::runs().front();
    EXPECT_EQ(parameters.texts(QStringLiteral("words")),
              QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(parameters.flag(QStringLiteral("loud")));
    // "Deep Blue" was given, but the intent receives the value "blue", so intents never have to
    // deal with titles.
    EXPECT_EQ(parameters.text(QStringLiteral("colour")), QStringLiteral("blue"));
    // "loud" was filled from its default; "folder" has neither a value nor a default and stays
    // absent.
    EXPECT_FALSE(parameters.has(QStringLiteral("folder")));
}

TEST_F(IntentsCommandLineTest, BooleanTakesAWordOrStandsAlone)
{
    struct Case
    {
        QStringList arguments;
        bool loud;
    };
    // In the last case the word after --loud is another parameter, not true or false, so --loud
    // counts as true and "--text" must still be read as a parameter name.
    const std::vector<Case> cases = {
        {{QStringLiteral("--loud"), QStringLiteral("false")}, false},
        {{QStringLiteral("--loud=no")}, false},
        {{QStringLiteral("--loud")}, true},
        {{QStringLiteral("--loud"), QStringLiteral("--text"), QStringLiteral("x")}, true},
    };
    for (const auto &testCase : cases) {
        FakeApp::runs().clear();
        auto arguments = QStringList {QStringLiteral("run"), QStringLiteral("EchoIntent")}
            + testCase.arguments;
        // "text" is required, so it is added unless the case brings its own; a second --text would
        // be a usage error.
        if (!testCase.arguments.contains(QStringLiteral("--text"))) {
            arguments << QStringLiteral("--text") << QStringLiteral("x");
        }
        const auto outcome = run(arguments);
        ASSERT_EQ(outcome.code, IntentsCommandLine::success) << outcome.err.toStdString();
        EXPECT_EQ(FakeApp::runs().front().flag(QStringLiteral("loud")), testCase.loud)
            << arguments.join(' ').toStdString();
    }
}

TEST_F(IntentsCommandLineTest, UsageErrorsHaveTheirOwnCodeAndRunNothing)
{
    // The cases move from faults in the command itself (unknown command, missing, repeated or
    // stray arguments) to faults found while values are read: an unknown note, broken JSON, a
    // snapshot without an id, with a wrong type or with an undeclared property. The last ones
    // cover lookups, an unreadable file and standard input asked for twice, which can be read only
    // once.
    const std::vector<QStringList> cases = {
        {QStringLiteral("frobnicate")},
        {QStringLiteral("run"), QStringLiteral("No Such Action")},
        {QStringLiteral("run"), QStringLiteral("EchoIntent")},
        {QStringLiteral("run"), QStringLiteral("EchoIntent"), QStringLiteral("--text")},
        {QStringLiteral("run"), QStringLiteral("EchoIntent"), QStringLiteral("--text"),
         QStringLiteral("a"), QStringLiteral("--text"), QStringLiteral("b")},
        {QStringLiteral("run"), QStringLiteral("EchoIntent"), QStringLiteral("--text"),
         QStringLiteral("a"), QStringLiteral("--shout"), QStringLiteral("b")},
        {QStringLiteral("run"), QStringLiteral("EchoIntent"), QStringLiteral("--text=a"),
         QStringLiteral("--colour"), QStringLiteral("green")},
        {QStringLiteral("run"), QStringLiteral("EchoIntent"), QStringLiteral("--text=a"),
         QStringLiteral("stray")},
        {QStringLiteral("run"), QStringLiteral("PickNoteIntent"), QStringLiteral("--note"),
         QStringLiteral("n9")},
        {QStringLiteral("run"), QStringLiteral("PickNoteIntent"), QStringLiteral("--note"),
         QStringLiteral("{oops")},
        {QStringLiteral("run"), QStringLiteral("PickNoteIntent"), QStringLiteral("--note"),
         QStringLiteral(R"({"name":"no id"})")},
        {QStringLiteral("run"), QStringLiteral("PickNoteIntent"), QStringLiteral("--note"),
         QStringLiteral(R"({"id":"n1","count":"three"})")},
        {QStringLiteral("run"), QStringLiteral("PickNoteIntent"), QStringLiteral("--note"),
         QStringLiteral(R"({"id":"n1","colour":"red"})")},
        {QStringLiteral("options"), QStringLiteral("EchoIntent"), QStringLiteral("text")},
        {QStringLiteral("entities"), QStringLiteral("Planet")},
        {QStringLiteral("phrase"), QStringLiteral("Sing in Notary")},
        {QStringLiteral("run"), QStringLiteral("EchoIntent"), QStringLiteral("--text"),
         QStringLiteral("@/nonexistent/quillary-test/text.txt")},
        {QStringLiteral("run"), QStringLiteral("EchoIntent"), QStringLiteral("--text"),
         QStringLiteral("@-"), QStringLiteral("--folder"), QStringLiteral("@-")},
        {QStringLiteral("entities"), QStringLiteral("Note"), QStringLiteral("--name"),
         QStringLiteral("x")},
    };
    for (const auto &arguments : cases) {
        // Without this, a run left over from an earlier command would make the check for no runs
        // meaningless.
        FakeApp::runs().clear();
        const auto outcome = run(arguments);
        EXPECT_EQ(outcome.code, IntentsCommandLine::usage) << arguments.join(' ').toStdString();
        // One line a person can act on: the fault, then where to look.
        EXPECT_EQ(outcome.err.count(QLatin1Char('\n')), 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.endsWith(QStringLiteral(" for the commands.\n"))
                    || outcome.err.endsWith(QStringLiteral(" for its parameters.\n")))
            << outcome.err.toStdString();
        // Nothing may reach the output on a fault, so a program reading it never mistakes an error
        // for a result.
        EXPECT_TRUE(outcome.out.isEmpty());
        EXPECT_TRUE(FakeApp::runs().empty());
    }
}

TEST_F(IntentsCommandLineTest, ErrorsSayWhatWouldHaveBeenRight)
{
    const struct
    {
        QStringList arguments;
        // Fragments that must all occur in the message; the wording around them is left open.
        QStringList said;
    } cases[] = {
        {{QStringLiteral("run"), QStringLiteral("Echo Text"), QStringLiteral("--text"),
          QStringLiteral("x"), QStringLiteral("--loud"), QStringLiteral("maybe")},
         {QStringLiteral("--loud takes true or false"), QStringLiteral("“maybe”"),
          QStringLiteral("quillary shortcuts run 'Echo Text' --help")}},
        {{QStringLiteral("run"), QStringLiteral("Echo Text"), QStringLiteral("--text=x"),
          QStringLiteral("--colour"), QStringLiteral("green")},
         {QStringLiteral("--colour takes one of: red, blue")}},
        {{QStringLiteral("run"), QStringLiteral("Echo Text"), QStringLiteral("--text=x"),
          QStringLiteral("--shout")},
         {QStringLiteral("“Echo Text” has no parameter --shout.")}},
        {{QStringLiteral("phrase"), QStringLiteral("Sing in Notary")},
         {QStringLiteral("the phrases are: “Echo hello in Notary”")}},
    };
    for (const auto &testCase : cases) {
        const auto outcome = run(testCase.arguments);
        EXPECT_EQ(outcome.code, IntentsCommandLine::usage);
        for (const auto &part : testCase.said) {
            EXPECT_TRUE(outcome.err.contains(part)) << outcome.err.toStdString();
        }
        // Guards against wording of an argument parser coming through in place of a message that
        // names the fault.
        EXPECT_FALSE(outcome.err.contains(QStringLiteral("Expected a parameter")));
    }
}

TEST_F(IntentsCommandLineTest, WithoutACommandOrWithHelpItPrintsUsageAndRunsNothing)
{
    // An empty argument list counts as a request for help, so it succeeds and does not end in the
    // usage error code.
    for (const auto &arguments : {QStringList {}, QStringList {QStringLiteral("help")},
                                  QStringList {QStringLiteral("--help")}}) {
        const auto outcome = run(arguments);
        EXPECT_EQ(outcome.code, IntentsCommandLine::success);
        EXPECT_TRUE(outcome.out.startsWith(QStringLiteral("Usage: quillary shortcuts")));
        EXPECT_TRUE(outcome.err.isEmpty());
    }

    FakeApp::runs().clear();
    // The required --text is missing here, yet the command succeeds: --help has to be recognised
    // before parameters are checked.
    const auto outcome
        = run({QStringLiteral("run"), QStringLiteral("Echo Text"), QStringLiteral("--help")});
    EXPECT_EQ(outcome.code, IntentsCommandLine::success) << outcome.err.toStdString();
    EXPECT_TRUE(FakeApp::runs().empty());
    // Parts of the help text drawn from the definition: the description, the type and whether it
    // is required, the default, and the enumeration's values as choices.
    for (const auto &part : {QStringLiteral("Usage: quillary shortcuts run 'Echo Text'"),
                             QStringLiteral("Says it back."), QStringLiteral("--text <text>"),
                             QStringLiteral("Text; required"), QStringLiteral("--words <text>"),
                             QStringLiteral("give once per item"),
                             QStringLiteral("--loud <true|false>"), QStringLiteral("default true"),
                             QStringLiteral("--colour <red|blue>"), QStringLiteral("@FILE")}) {
        EXPECT_TRUE(outcome.out.contains(part)) << part.toStdString() << "\n"
                                                << outcome.out.toStdString();
    }
}

TEST_F(IntentsCommandLineTest, ValuesMayStartWithDashesOrAnAtSign)
{
    // With the equals sign everything after it is the value, so dashes and spaces need no further
    // treatment.
    EXPECT_EQ(echoed({QStringLiteral("--text=-- x")}), QStringLiteral("-- x"));
    // A text parameter takes the next word whatever it looks like, even the name of another
    // parameter. This differs from a boolean, which can stand alone.
    EXPECT_EQ(echoed({QStringLiteral("--text"), QStringLiteral("--loud")}),
              QStringLiteral("--loud"));
    // A lone dash is plain text; standard input is asked for with "@-".
    EXPECT_EQ(echoed({QStringLiteral("--text"), QStringLiteral("-")}), QStringLiteral("-"));
    // A leading @ names a file, so doubling it is the way to pass a text that starts with one;
    // exactly one is removed.
    EXPECT_EQ(echoed({QStringLiteral("--text"), QStringLiteral("@@home")}),
              QStringLiteral("@home"));
    // An empty text counts as given and satisfies the required parameter. echoed() also returns an
    // empty text on failure, so it is the check of the exit code inside it that proves the point.
    EXPECT_EQ(echoed({QStringLiteral("--text=")}), QString());
}

TEST_F(IntentsCommandLineTest, ValuesComeFromFilesAndStandardInput)
{
    testsupport::TempContainer folder;
    const auto path = folder.groupDir() + QStringLiteral("/template.txt");
    // Larger than any argument list may be, with the line breaks and the last one kept.
    const QString big = QString(300 * 1024, QLatin1Char('x')) + QStringLiteral("\nÄnde {@x@}\n");
    {
        // The inner scope closes the file, which writes out what is still buffered, before a
        // command reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(big.toUtf8());
    }
    EXPECT_EQ(echoed({QStringLiteral("--text"), QLatin1Char('@') + path}), big);
    EXPECT_EQ(echoed({QStringLiteral("--text=@") + path}), big);

    input = QByteArrayLiteral("from a pipe\n");
    // The line break at the end of the piped text is part of the value and is not trimmed.
    EXPECT_EQ(echoed({QStringLiteral("--text"), QStringLiteral("@-")}),
              QStringLiteral("from a pipe\n"));
    // The file values above must not have touched standard input, so the only read is the one for
    // "@-".
    EXPECT_EQ(inputReads, 1);

    // What is read replaces the argument before it is interpreted, so a list parameter accepts a
    // JSON array from a pipe as it would from the command line.
    input = QByteArrayLiteral(R"([{"id":"x1"},{"id":"x2"}])");
    auto outcome = run({QStringLiteral("run"), QStringLiteral("List Notes"),
                        QStringLiteral("--notes"), QStringLiteral("@-")});
    ASSERT_EQ(outcome.code, IntentsCommandLine::success) << outcome.err.toStdString();
    EXPECT_EQ(outcome.json()["value"].size(), 2u);

    const auto missing = folder.groupDir() + QStringLiteral("/missing.txt");
    outcome = run({QStringLiteral("run"), QStringLiteral("Echo Text"), QStringLiteral("--text"),
                   QLatin1Char('@') + missing});
    EXPECT_EQ(outcome.code, IntentsCommandLine::usage);
    EXPECT_TRUE(outcome.err.contains(missing)) << outcome.err.toStdString();
    // The message has to give the system's reason beside the path, so the reader knows which file
    // to look at and why.
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("No such file"))) << outcome.err.toStdString();

    // In UTF-8 the byte 0xE9 opens a three-byte sequence, and here nothing follows it. Such input
    // must be refused, not passed on with replacement characters.
    input = QByteArray("caf\xe9", 4);
    outcome = run({QStringLiteral("run"), QStringLiteral("Echo Text"), QStringLiteral("--text"),
                   QStringLiteral("@-")});
    EXPECT_EQ(outcome.code, IntentsCommandLine::usage);
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("standard input is not UTF-8 text")))
        << outcome.err.toStdString();
}

TEST_F(IntentsCommandLineTest, AFailingIntentPrintsItsDescription)
{
    const auto outcome = run({QStringLiteral("run"), QStringLiteral("Fail")});
    // A fault inside the intent has its own code, apart from usage errors. The text of the
    // exception is printed as it is, with one line break added.
    EXPECT_EQ(outcome.code, IntentsCommandLine::failure);
    EXPECT_EQ(outcome.err, QStringLiteral("Note not found\n"));
    EXPECT_TRUE(outcome.out.isEmpty());
}

TEST_F(IntentsCommandLineTest, EntityParameterTakesAnIdOrASnapshot)
{
    auto outcome = run({QStringLiteral("run"), QStringLiteral("Pick Note"),
                        QStringLiteral("--note"), QStringLiteral("n2")});
    ASSERT_EQ(outcome.code, IntentsCommandLine::success) << outcome.err.toStdString();
    // The id n2 was looked up by the query, so all its values are there. "tags" is declared but
    // never set, so it is printed as null, in its place among the declared properties.
    EXPECT_EQ(outcome.json()["value"],
              Json::parse(R"({"id":"n2","name":"Beta","folder":"Home","tags":null,"count":3,)"
                          R"("created":"2026-01-05T10:00:00.123Z"})"));

    // A snapshot is passed on as given, even for an id the query does not know.
    outcome = run(
        {QStringLiteral("run"), QStringLiteral("Pick Note"), QStringLiteral("--note"),
         QStringLiteral(
             R"({"id":"gone","name":"Old","tags":["a"],"created":"2025-03-01T08:00:00+02:00"})")});
    ASSERT_EQ(outcome.code, IntentsCommandLine::success) << outcome.err.toStdString();
    // Two commands have run by now; the last entry belongs to the snapshot.
    const auto picked = FakeApp::runs().back().entity(QStringLiteral("note"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->id(), QStringLiteral("gone"));
    // The title comes from the type's display function, which finds the name in the snapshot.
    EXPECT_EQ(picked->displayRepresentation().title, QStringLiteral("Old"));
    // 08:00 at two hours ahead is 06:00 in UTC, and milliseconds are printed even when they are
    // zero.
    EXPECT_EQ(outcome.json()["value"]["created"], "2025-03-01T06:00:00.000Z");
    EXPECT_EQ(outcome.json()["value"]["folder"], nullptr);
}

TEST_F(IntentsCommandLineTest, EntityListTakesIdsAndJsonArrays)
{
    const auto outcome
        = run({QStringLiteral("run"), QStringLiteral("List Notes"), QStringLiteral("--notes"),
               QStringLiteral("n3"), QStringLiteral("--notes"),
               QStringLiteral(R"([{"id":"x1"},{"id":"x2"}])")});
    ASSERT_EQ(outcome.code, IntentsCommandLine::success) << outcome.err.toStdString();
    const auto value = outcome.json()["value"];
    // One note looked up by its id plus two from the array. Repeated arguments are joined in the
    // order given, with the array spread out into its items, so x2 is at index 2.
    ASSERT_EQ(value.size(), 3u);
    EXPECT_EQ(value[0]["name"], "Gamma");
    EXPECT_EQ(value[2]["id"], "x2");
}

// Snapshots come from the command line; one nested deeper than the JSON reader allows is refused
// before any value is built, like text that is not JSON.
TEST_F(IntentsCommandLineTest, ASnapshotNestedTooDeeplyIsNotValidJson)
{
    // The object is itself one level, so depth - 1 brackets bring the whole to `depth`. A depth of
    // 3 gives {"id":"n1","tags":[[]]}.
    const auto snapshot = [](int depth) {
        return QStringLiteral(R"({"id":"n1","tags":)") + QString(depth - 1, QLatin1Char('['))
            + QString(depth - 1, QLatin1Char(']')) + QLatin1Char('}');
    };
    // The two sides of the limit: 512 levels are still read, 513 are not.
    for (const int depth : {512, 513}) {
        SCOPED_TRACE(depth);
        // The array around the second snapshot adds a level, so the snapshot is made one shallower
        // and both cases reach the same total depth.
        const std::vector<QStringList> cases = {
            {QStringLiteral("run"), QStringLiteral("Pick Note"), QStringLiteral("--note"),
             snapshot(depth)},
            {QStringLiteral("run"), QStringLiteral("List Notes"), QStringLiteral("--notes"),
             QLatin1Char('[') + snapshot(depth - 1) + QLatin1Char(']')},
        };
        for (const QStringList &arguments : cases) {
            FakeApp::runs().clear();
            const auto outcome = run(arguments);
            // Within the limit the snapshot parses and only its tags are wrong.
            EXPECT_EQ(outcome.code, IntentsCommandLine::usage);
            // Both depths end in a usage error, so the code alone cannot tell them apart; only the
            // message shows whether the reader refused the text or the tags were rejected
            // afterwards.
            EXPECT_EQ(outcome.err.contains(QStringLiteral("is not valid JSON.")), depth > 512)
                << outcome.err.left(200).toStdString();
            EXPECT_TRUE(FakeApp::runs().empty());
        }
    }
}

TEST_F(IntentsCommandLineTest, OptionsOfEveryKindOfParameter)
{
    // A text parameter has no fixed values, so these come from its options provider, in the
    // provider's order.
    EXPECT_EQ(
        run({QStringLiteral("options"), QStringLiteral("EchoIntent"), QStringLiteral("folder")})
            .json(),
        Json::parse(R"(["Home","Work"])"));
    // The parameter may be written with its dashes, as on a run. Options of an enumeration carry
    // the title beside the value.
    EXPECT_EQ(
        run({QStringLiteral("options"), QStringLiteral("EchoIntent"), QStringLiteral("--colour")})
            .json()[1],
        Json::parse(R"({"value":"blue","title":"Deep Blue"})"));
    EXPECT_EQ(run({QStringLiteral("options"), QStringLiteral("EchoIntent"), QStringLiteral("loud")})
                  .json(),
              Json::parse("[true,false]"));
    const auto notes
        = run({QStringLiteral("options"), QStringLiteral("PickNoteIntent"), QStringLiteral("note")})
              .json();
    // The notes arrive in the query's two sections, Work before Home, because n1 comes first. n3
    // is second in Work although n2 lies between them in the list.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]["title"], "Work");
    EXPECT_EQ(notes[0]["items"][1],
              Json::parse(R"({"id":"n3","title":"Gamma","subtitle":"Work"})"));
}

TEST_F(IntentsCommandLineTest, EntitiesByTypeSearchAndIds)
{
    // Without a type name the command lists the entity types themselves.
    const auto types = run({QStringLiteral("entities")}).json();
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0]["searchable"], true);
    EXPECT_EQ(types[0]["properties"][5]["type"], "date");

    const auto matching = run({QStringLiteral("entities"), QStringLiteral("Note"),
                               QStringLiteral("--matching"), QStringLiteral("ETA")})
                              .json();
    // Only "Beta" contains the letters, whatever their case, and sections without a match do not
    // appear.
    ASSERT_EQ(matching.size(), 1u);
    EXPECT_EQ(matching[0]["items"][0]["id"], "n2");

    // Looking up ids gives a flat list of full entities, not sections. The unknown "zz" is left
    // out and is not an error, unlike an unknown id given to a parameter.
    const auto byId
        = run({QStringLiteral("entities"), QStringLiteral("Note"), QStringLiteral("--id"),
               QStringLiteral("n3"), QStringLiteral("--id"), QStringLiteral("zz")})
              .json();
    ASSERT_EQ(byId.size(), 1u);
    EXPECT_EQ(byId[0]["name"], "Gamma");
}

TEST_F(IntentsCommandLineTest, PhraseRunsTheShortcutWithItsPresetValues)
{
    // The second phrase differs in case, in the spaces around it and in the full stop at its end;
    // all of these are ignored when phrases are matched.
    for (const auto &phrase :
         {QStringLiteral("Echo hello in Notary"), QStringLiteral("  echo HELLO in notary. ")}) {
        const auto outcome = run({QStringLiteral("phrase"), phrase});
        ASSERT_EQ(outcome.code, IntentsCommandLine::success) << outcome.err.toStdString();
        // The value is the shortcut's preset, so it stays "hello" even when the phrase was given
        // with "HELLO".
        EXPECT_EQ(outcome.json()["value"], "hello");
    }
}

} // namespace
