/*
 * Uses the templates guide as test data: its example blocks are parsed, expanded by the app's own
 * resolver and compared with the results the guide gives. A second test goes the other way and
 * checks that the placeholder kinds known to the resolver have a heading and an example in the
 * guide. Examples carry their line number so that a failure points into the guide. They run one
 * after another on the same process-wide dependencies, so snippets inserted for one example are
 * still there for the next.
 */
#include "Quillary/App/AppDependencies.h"
#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"
#include "Quillary/Placeholders/PlaceholdersResolverProtocol.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace quillary;

namespace {

// One example of docs/templates.md: a code block of labelled lines, each value starting in the
// column after the widest label; a line of blanks up to that column continues the value above.
//   Template:  the template          Input:     Field = value (once per input)
//   Snippet:   ID = its template     Clipboard: the text on the clipboard
//   Result:    the text as copied
// A comment "<!-- result matches: REGEX -->" right after the block stands in for the result
// where it changes from day to day or from run to run.
struct GuideExample
{
    // Counted from 1 and used for messages only; it is the line of the "Template:" label, not of
    // the fence above it.
    int line = 0;
    QString templateText;
    std::vector<std::pair<QString, QString>> inputs;
    std::vector<std::pair<QString, QString>> snippets;
    // Without a value the clipboard is cleared before the expansion, so text from an earlier
    // example cannot slip into this one.
    std::optional<QString> clipboard;
    std::optional<QString> result;
    // Takes precedence when an example has both a result and a pattern.
    std::optional<QString> resultPattern;
};

// "Clipboard:" is the widest label with 10 characters; one space follows, so values start at index
// 11.
constexpr qsizetype valueColumn = 11;

// With the variable unset the path becomes "/docs/templates.md", and the tests then stop at their
// check that the file opens.
QString guidePath()
{
    return qEnvironmentVariable("QUILLARY_SOURCE_DIR") + QStringLiteral("/docs/templates.md");
}

// Splits at the first " = ", so "Sum = a = b" gives "Sum" and "a = b". Text without a separator
// becomes the name as a whole, with an empty value. The value is not trimmed, since its spaces may
// matter to the result.
std::pair<QString, QString> namedValue(const QString &text)
{
    const qsizetype equals = text.indexOf(QStringLiteral(" = "));
    return {text.left(equals).trimmed(), equals < 0 ? QString() : text.mid(equals + 3)};
}

std::vector<GuideExample> examplesOf(const QString &markdown)
{
    std::vector<GuideExample> examples;
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Other text blocks of the guide are passed over: a block counts as an example only if
        // "Template:" follows right after the fence.
        if (lines.at(i) != QLatin1String("```text") || i + 1 >= lines.size()
            || !lines.at(i + 1).startsWith(QLatin1String("Template:"))) {
            continue;
        }
        GuideExample example;
        example.line = int(i + 2);
        // Each field in the order written, continuation lines joined with line feeds.
        std::vector<std::pair<QString, QString>> fields;
        // Advances the outer index, so the search goes on after the closing fence and the lines of
        // a block are not looked at twice.
        for (++i; i < lines.size() && lines.at(i) != QLatin1String("```"); ++i) {
            const QString &line = lines.at(i);
            // An entirely empty line inside a block also counts as a continuation and adds an
            // empty line to the value. The check for earlier fields keeps back() from being called
            // on an empty list.
            if (line.left(valueColumn).trimmed().isEmpty() && !fields.empty()) {
                fields.back().second += QLatin1Char('\n') + line.mid(valueColumn);
            } else {
                // Without a colon, left(-1) returns the whole line as the label, which is then
                // reported below as unknown.
                fields.push_back(
                    {line.left(line.indexOf(QLatin1Char(':'))), line.mid(valueColumn)});
            }
        }
        // Fields are sorted out only now because a value is complete only once its continuation
        // lines have been added.
        for (const auto &[label, value] : fields) {
            if (label == QLatin1String("Template")) {
                example.templateText = value;
            } else if (label == QLatin1String("Input")) {
                example.inputs.push_back(namedValue(value));
            } else if (label == QLatin1String("Snippet")) {
                example.snippets.push_back(namedValue(value));
            } else if (label == QLatin1String("Clipboard")) {
                example.clipboard = value;
            } else if (label == QLatin1String("Result")) {
                example.result = value;
            } else {
                ADD_FAILURE() << "line " << example.line << ": unknown label "
                              << label.toStdString();
            }
        }
        // Looks at the line directly after the closing fence; with a blank line between them the
        // comment would not be found.
        const QString next = i + 1 < lines.size() ? lines.at(i + 1) : QString();
        static const QRegularExpression pattern(QStringLiteral("^<!-- result matches: (.*) -->$"));
        if (const auto match = pattern.match(next); match.hasMatch()) {
            example.resultPattern = match.captured(1);
        }
        examples.push_back(example);
    }
    return examples;
}

// The form values a person would enter: a text as typed, a choice by its text, several choices
// by their texts separated by ", ", a day as yyyy-MM-dd. A field left alone keeps the value the
// form starts it with.
PlaceholderValues formValues(const DecodedPlaceholderInputsList &inputs,
                             const std::vector<std::pair<QString, QString>> &entered, int line)
{
    // Walks through the form's fields and not through the entries, so that each field gets a value
    // even when the example leaves it alone.
    PlaceholderValues values;
    std::set<QString> used;
    for (const auto &decoded : inputs) {
        // The second component of a placeholder is taken as its name; value(1) gives an empty name
        // when there is none.
        const QString name
            = splitPlaceholderComponents(decoded->encoded, decoded->token).value(1).trimmed();
        const auto given = std::find_if(entered.begin(), entered.end(),
                                        [&name](const auto &pair) { return pair.first == name; });
        for (const IdentifiedFormField &field : decoded->inputs) {
            QString text = field.configuration.initialValue();
            // An entry goes to the first field of an input, and further fields keep their initial
            // value. The test compares addresses, so the loop has to take the fields by reference.
            if (given != entered.end() && &field == &decoded->inputs.front()) {
                used.insert(name);
                text = given->second;
                if (field.configuration.kind() == FormField::Kind::multiselect) {
                    const QStringList items = field.configuration.multiselectConfiguration().values;
                    std::vector<int> indexes;
                    // The form stores positions, not texts: with the items A, B and C, the entry
                    // "A, C" becomes the indexes 0 and 2. An item text that itself contains ", "
                    // cannot be entered this way.
                    for (const QString &item : given->second.split(QStringLiteral(", "))) {
                        EXPECT_TRUE(items.contains(item))
                            << "line " << line << ": " << item.toStdString();
                        indexes.push_back(int(items.indexOf(item)));
                    }
                    text = FormField::multiselectValue(indexes);
                }
            }
            values.push_back({decoded->id, field.fieldId, text});
        }
    }
    // A misspelt name would otherwise go unnoticed here, and the field would quietly keep its
    // initial value.
    for (const auto &[name, value] : entered) {
        EXPECT_TRUE(used.count(name))
            << "line " << line << ": no input is called " << name.toStdString();
    }
    return values;
}

class TemplateGuideTest : public ::testing::Test
{
protected:
    // The container is process-wide and never released, so the folders it uses stay too.
    static void SetUpTestSuite()
    {
        // Runs before the tests first call shared(), so the container is in place by the time they
        // use the dependencies.
        if (!AppDependencies::exists()) {
            new testsupport::TempContainer();
        }
    }
    static void TearDownTestSuite()
    {
        if (AppDependencies::exists()) {
            // The event loop runs on for a while afterwards, so that work still queued has a
            // chance to run before the suite ends.
            AppDependencies::shared().coreDatabase().processRemoteChanges();
            testsupport::spinFor(300);
        }
    }

    // Snippets and clipboard are put in place before the template is decoded and resolved, since
    // it may refer to either.
    QString expanded(const GuideExample &example)
    {
        auto &dependencies = AppDependencies::shared();
        for (const auto &[id, templateText] : example.snippets) {
            // The first example to use an ID fixes its template for the rest of the process.
            // Examples that share an ID must therefore give it the same template.
            if (dependencies.snippetsRepository().snippet(id)) {
                continue;
            }
            SnippetEntity snippet;
            snippet.id = id;
            snippet.name = id;
            snippet.lowercasedName = id.toLower();
            snippet.storedTemplate = templateText;
            snippet.storedTemplatePlainText = templateText;
            snippet.createdAt = snippet.lastUpdateAt = QDateTime::currentDateTimeUtc();
            dependencies.snippetsRepository().insert({snippet}, false);
        }
        if (example.clipboard) {
            QGuiApplication::clipboard()->setText(*example.clipboard);
        } else {
            QGuiApplication::clipboard()->clear();
        }
        auto &resolver = dependencies.placeholdersResolver();
        const auto inputs = resolver.decodePlaceholderInputs(example.templateText);
        // The text arrives through a callback that may run after resolve() has returned, so the
        // result is awaited. If it does not come, the expectation below fails and an empty string
        // is returned.
        std::optional<QString> result;
        resolver.resolve(example.templateText, false, inputs,
                         formValues(inputs, example.inputs, example.line),
                         [&result](const QString &text) { result = text; });
        EXPECT_TRUE(testsupport::waitUntil([&result] { return result.has_value(); }))
            << "line " << example.line;
        // What the copy puts on the clipboard: keystrokes become line breaks or spaces.
        return FilledSnippetProvider::textWithoutKeyStrokes(result.value_or(QString()), false);
    }
};

TEST_F(TemplateGuideTest, EveryExampleOfTheGuideExpandsAsItSays)
{
    QFile file(guidePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << guidePath().toStdString();
    const auto examples = examplesOf(QString::fromUtf8(file.readAll()));
    // Without a lower limit, a change of format that hid the examples from the parser would let
    // the loop pass with nothing to check.
    ASSERT_GE(examples.size(), 30u);
    for (const auto &example : examples) {
        SCOPED_TRACE("docs/templates.md line " + std::to_string(example.line));
        ASSERT_TRUE(example.result || example.resultPattern) << "the example has no result";
        const QString text = expanded(example);
        if (example.resultPattern) {
            // The pattern has to match the whole text. The group keeps alternatives together:
            // without it, "a|b" would accept any text that starts with a or ends with b.
            const QRegularExpression pattern(QStringLiteral("\\A(?:") + *example.resultPattern
                                             + QStringLiteral(")\\z"));
            ASSERT_TRUE(pattern.isValid()) << example.resultPattern->toStdString();
            EXPECT_TRUE(pattern.match(text).hasMatch())
                << text.toStdString() << "\ndoes not match\n"
                << example.resultPattern->toStdString();
        } else {
            // Converted to std::string so that a mismatch is printed as readable text.
            EXPECT_EQ(text.toStdString(), example.result->toStdString());
        }
    }
}

TEST_F(TemplateGuideTest, TheGuideNamesEveryKind)
{
    QFile file(guidePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(file.readAll());
    const auto examples = examplesOf(guide);
    // The kinds come from the resolver, so one added there fails this test until the guide
    // describes it. The std::map form yields keys along with values, which iterating a QMap
    // directly does not.
    for (const auto &[kind, prototype] :
         AppDependencies::shared().placeholdersResolver().placeholders().toStdMap()) {
        const QString heading = QStringLiteral("`{@") + kind;
        EXPECT_TRUE(guide.contains(heading)) << kind.toStdString() << " has no section";
        // The kind must be followed by its first separator or by the end of the placeholder. A
        // kind called "auto" would thus not count as shown by "{@auto-inc-number|1|1@}".
        const bool shown = std::any_of(examples.begin(), examples.end(), [&](const auto &e) {
            return e.templateText.contains(QStringLiteral("{@") + kind + QLatin1Char('|'))
                || e.templateText.contains(QStringLiteral("{@") + kind + QStringLiteral("@}"));
        });
        EXPECT_TRUE(shown) << kind.toStdString() << " has no example";
    }
}

} // namespace
