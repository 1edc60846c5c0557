/*
 * Runs the strings generator as a separate process on small tables and checks the C++ header and
 * source it writes, the optional subset table, and its error messages. Each test passes table
 * bytes to the fixture's generate, which writes them to a temporary folder, starts the tool and
 * returns exit code, errors and outputs together. Tables that cannot become accessors must give a
 * non-zero exit code and a message naming the cause.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TestPaths.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the build's strings generator on a table of its own, as the build does.
class LocalizedStringsGeneratorTest : public ::testing::Test
{
protected:
    struct Run
    {
        // Stays -1 when the tool was not found, so a test that expects 0 stops there.
        int exitCode = -1;
        QString errors;
        QString header;
        QString source;
        QString subset;
    };

    // Nothing here creates the "out" folder, so the tool has to do that itself.
    Run generate(const QByteArray &table, const QByteArray &subsetKeys = {})
    {
        const QString tool = testBinaryDir() + u"/Quillary/Foundation/quillary_strings_generator"_s;
        if (!QFile::exists(tool)) {
            ADD_FAILURE() << "generator not built: " << qPrintable(tool);
            return {};
        }
        write(u"table.strings"_s, table);
        QStringList arguments {u"--table"_s,  path(u"table.strings"_s),
                               u"--header"_s, path(u"out/Strings.h"_s),
                               u"--source"_s, path(u"out/Strings.cpp"_s)};
        // Tests for null and not for empty: the default argument is null and leaves the subset
        // options out, while an empty but non-null key list would still ask for a subset.
        if (!subsetKeys.isNull()) {
            write(u"keys.txt"_s, subsetKeys);
            arguments << u"--subset-keys"_s << path(u"keys.txt"_s) << u"--subset"_s
                      << path(u"table.strings"_s) << path(u"out/subset.strings"_s);
        }
        QProcess process;
        process.start(tool, arguments);
        // Waits up to 30 seconds. The exit code and the files are read only after this, when the
        // tool has finished writing.
        EXPECT_TRUE(process.waitForFinished(30000));
        Run run;
        run.exitCode = process.exitCode();
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        run.header = read(u"out/Strings.h"_s);
        run.source = read(u"out/Strings.cpp"_s);
        run.subset = read(u"out/subset.strings"_s);
        return run;
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        // Ends only this helper when it fails; generate carries on and runs the tool.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString read(const QString &name) const
    {
        QFile file(path(name));
        // A missing file reads as an empty text, so an output the tool did not write is no failure
        // by itself.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // New for each test but shared by all runs within it. After a refused table, outputs of an
    // earlier run may still lie here, so exit code and errors are what count then.
    QTemporaryDir m_dir;
};

TEST_F(LocalizedStringsGeneratorTest, WritesNestedAccessorsWithKindsFromTheText)
{
    // Covers the name and kind rules. Keys that are C++ keywords, and Qt's "emit" macro, get a
    // trailing underscore. "%@" makes a QString parameter and "%lld" a qint64. "%%" is a plain
    // percent sign and takes no argument. In "two.args" the numbers decide the order, so the text
    // comes first although the integer stands first.
    const Run run = generate(R"(/* a comment */
"common.ok" = "OK";
"common.delete" = "Delete";
// another comment
"about.sync.import" = "Import";
"about.sync.export" = "Export";
"a.template" = "T";
"a.default" = "D";
"a.and" = "A";
"a.emit" = "E";
"a.percent" = "100%% \"sure\"";
"tags.deleteTag" = "Delete \"%@\"?";
"ai.seconds" = "%lld s";
"two.args" = "%2$lld of %1$@";
"a.slash" = "ends in a backslash \\";
)");
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    for (const char *declaration :
         {"namespace quillary::LocalizedStrings {", "namespace common {", "const QString &ok();",
          "const QString &delete_();", "namespace about {\nnamespace sync {", "namespace sync {",
          "const QString &import_();", "const QString &export_();", "const QString &template_();",
          "const QString &default_();", "const QString &and_();", "const QString &emit_();",
          "const QString &percent();", "QString deleteTag(const QString &value);",
          "QString seconds(qint64 value);",
          "QString args(const QString &argument1, qint64 argument2);"}) {
        EXPECT_TRUE(run.header.contains(QString::fromLatin1(declaration))) << declaration;
    }
    EXPECT_TRUE(run.header.contains(u"// \"Delete \"%@\"?\"\nQString deleteTag("_s));
    // The closing quote after the backslash matters: a backslash at the end of a "//" line would
    // join the next line to the comment and swallow the declaration.
    EXPECT_TRUE(run.header.contains(u"// \"ends in a backslash \\\"\nconst QString &slash();"_s));
    // A text without arguments is looked up once and kept in a static, so the accessor can return
    // a reference. One with arguments is built at each call and returned by value.
    EXPECT_TRUE(run.source.contains(u"static const QString text = StringsBundle::localizedString("
                                    "QStringLiteral(\"common.delete\"), {});"_s));
    EXPECT_TRUE(run.source.contains(
        u"return StringsBundle::localizedString(QStringLiteral(\"tags.deleteTag\"), {value});"_s));
}

TEST_F(LocalizedStringsGeneratorTest, AcceptsAByteOrderMarkAndEscapes)
{
    // The table starts with the UTF-8 byte order mark, which must not become part of the first
    // key.
    const Run run = generate("\xEF\xBB\xBF\"a.b\" = \"tab\\there \\U00E9\";\n", "a.b\n");
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_TRUE(run.header.contains(u"const QString &b();"_s));
    // The subset is written anew and not copied: the tab goes out as an escape again, while the
    // escaped "é" becomes the character itself.
    EXPECT_EQ(run.subset, u"\"a.b\" = \"tab\\there \u00E9\";\n"_s);
}

TEST_F(LocalizedStringsGeneratorTest, RefusesTablesThatMakeNoAccessors)
{
    // Each table breaks one rule. In the first, "a.b" would have to be a function and also the
    // namespace around "c". In the one with "%2$@" alone, argument 1 has no known type. The error
    // is only a part of the message, so the wording around it may change.
    const struct
    {
        const char *table;
        const char *error;
    } cases[] = {
        {"\"a.b\" = \"x\";\n\"a.b.c\" = \"y\";\n", "both a text and the start of other keys"},
        {"\"a.B\" = \"x\";\n", "segment \"B\""},
        {"\"a..b\" = \"x\";\n", "segment \"\""},
        {"\"a.b_c\" = \"x\";\n", "segment \"b_c\""},
        {"\"a.b\" = \"%1$@ %1$lld\";\n", "used as a text and as an integer"},
        {"\"a.b\" = \"%2$@\";\n", "argument 1 is never used"},
        {"\"a.b\" = \"x\";\n\"a.b\" = \"y\";\n", "duplicate key"},
        {"\"a.b\" = \"x\"\n", "expected ';'"},
        {"\"a.b\" = \"x\\q\";\n", "unknown escape"},
        {"/* open", "unterminated comment"},
        {"\"a.b\" = \"\xff\";\n", "not valid UTF-8"},
    };
    for (const auto &c : cases) {
        const Run run = generate(c.table);
        EXPECT_NE(run.exitCode, 0) << c.table;
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.error)))
            << c.table << " gave: " << qPrintable(run.errors);
    }
}

TEST_F(LocalizedStringsGeneratorTest, WritesTheSubsetInItsOrderAndRefusesUnknownKeys)
{
    const QByteArray table = "\"a.one\" = \"One\";\n\"a.two\" = \"Say \\\"2\\\"\\n\";\n"
                             "\"a.three\" = \"Three\";\n";
    // The key file sets the order: three comes before two although the table has them the other
    // way round. Its comment and blank line are skipped, and "a.one", which it does not list, is
    // left out.
    const Run run = generate(table, "# the share entry's keys\na.three\n\na.two\n");
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_EQ(run.subset, u"\"a.three\" = \"Three\";\n\"a.two\" = \"Say \\\"2\\\"\\n\";\n"_s);

    // A listed key that the table lacks fails the whole run and is named in the message.
    const Run missing = generate(table, "a.four\n");
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.errors.contains(u"\"a.four\" is not in the table"_s));
}

} // namespace
