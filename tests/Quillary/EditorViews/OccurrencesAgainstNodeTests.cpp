// Where the form looks for a token is checked against node, whose strings count UTF-16 units as
// ours do: an indexOf loop there gives each token's occurrences, and the hidden set follows from
// them and the removed ranges exactly as the form's does.

#include "Quillary/Placeholders/ConditionalEngine.h"
#include "Quillary/Placeholders/TextOccurrences.h"
#include "tests/Quillary/EditorViews/FillFormTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

// Reads the text and the tokens as JSON from standard input and prints an object that maps each
// token to its starts. The search goes on after the end of a match, so matches never overlap: "aa"
// in "aaa" gives only 0. That step also means a token must not be empty, or the loop would not
// advance.
const char *const nodeScript = R"(
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const result = {};
for (const token of input.tokens) {
  const starts = [];
  for (let from = 0; ; ) {
    const found = input.text.indexOf(token, from);
    if (found < 0) break;
    starts.push(found);
    from = found + token.length;
  }
  result[token] = starts;
}
process.stdout.write(JSON.stringify(result));
)";

// Token to the starts node finds, or none when node cannot be run.
std::optional<QJsonObject> nodeOccurrences(const QString &node, const QString &text,
                                           const QStringList &tokens)
{
    QProcess process;
    process.start(node, {QStringLiteral("-e"), QString::fromUtf8(nodeScript)});
    // A node that does not start gives none without a failure of its own; the caller's assertion
    // reports it. A run that times out or exits with an error also records what node wrote to
    // standard error.
    if (!process.waitForStarted(10000)) {
        return std::nullopt;
    }
    // Sent through standard input as JSON, so line ends, quotes and astral characters do not
    // depend on how the platform passes arguments.
    const QJsonObject input {{QStringLiteral("text"), text},
                             {QStringLiteral("tokens"), QJsonArray::fromStringList(tokens)}};
    process.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    // The script reads until the end of its input. Without closing the channel it would keep
    // waiting, and the wait below would run into its timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

TEST(OccurrencesAgainstNode, TokensAndTheHiddenSetMatchAnIndexOfLoop)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        GTEST_SKIP() << "node is not installed; the occurrences are not checked against it";
    }
    const QString templates[] = {
        // Astral characters before, between and inside the tokens.
        QStringLiteral(
            "😀𝔘\r\n{@selectable|Größe 🧵|S;M|S@}\r\n{@if|Größe 🧵 == "
            "2@}😀{@text|𝔘 "
            "name@}"
            "{@endif@}😀{@text|𝔘 name@}\r\n{@if|Größe 🧵 == 1@}{@text|Kept 😀@}\r\n"
            "{@else@}{@text|Gone@}{@endif@}"),
        // The same token many times, side by side and across lines.
        QStringLiteral("{@text|A@}{@text|A@}\r\n{@if|A == x@}{@text|A@}{@text|B@}{@endif@}\r\n"
                       "{@if|A == x@}{@text|B@}{@endif@}{@text|B@}{@text|C@}{@if|C == y@}{@text|C@}"
                       "{@endif@}{@if|A == x@}{@text|D@}{@text|D@}{@endif@}"),
        // Tokens that differ in case only, and one written inside another's value.
        QStringLiteral("{@if|Q == 1@}{@text|Q@}{@endif@}{@TEXT|Q@}{@text|Q|{@text|Q@}@}"
                       "\r\n\r\n{@multiselect|M|a;b@}{@if|M % 1@}{@multiline-text|N@}{@endif@}"),
    };
    for (const QString &text : templates) {
        SCOPED_TRACE(text.toStdString());
        FillFormWorld world;
        auto model = world.model(text);
        QStringList tokens;
        for (const PlaceholderData &placeholder : model->placeholders.value()) {
            tokens.append(placeholder.inputs.front().encoded);
        }
        ASSERT_FALSE(tokens.isEmpty());
        const std::optional<QJsonObject> found = nodeOccurrences(node, text, tokens);
        ASSERT_TRUE(found.has_value());

        std::vector<platform::TextRange> removed;
        // Called for the ranges it adds to removed; the returned value is not needed. The
        // condition values are those of the freshly opened form.
        ConditionalEngine::apply(text, {0, text.size()}, model->conditionValues(), removed);
        QSet<QString> hidden;
        for (const PlaceholderData &placeholder : model->placeholders.value()) {
            const QString &encoded = placeholder.inputs.front().encoded;
            std::vector<qsizetype> ours;
            for (const platform::TextRange &range : literalRanges(text, encoded)) {
                ours.push_back(range.start);
            }
            std::vector<qsizetype> theirs;
            for (const QJsonValue &start : found->value(encoded).toArray()) {
                theirs.push_back(start.toInteger());
            }
            // Compared as lists, so order and repeats count as well as the positions.
            EXPECT_EQ(ours, theirs) << encoded.toStdString();

            // A token counts as removed when each of its starts lies in some removed range. Ranges
            // are half open: one at 10 of length 5 covers 10 to 14, and a token at 15 is outside.
            // One surviving occurrence keeps the field visible, as with B in the second template,
            // while D stands only inside a condition.
            const bool allRemoved = std::all_of(theirs.begin(), theirs.end(), [&](qsizetype at) {
                return std::any_of(removed.begin(), removed.end(), [at](const auto &range) {
                    return at >= range.start && at - range.start < range.length;
                });
            });
            // all_of is true for an empty list, so without the check on theirs a token that node
            // never finds would count as hidden.
            if (!removed.empty() && !theirs.empty() && allRemoved) {
                hidden.insert(placeholder.id);
            }
        }
        EXPECT_EQ(model->hiddenPlaceholderIds.value(), hidden);
        // Without this, a template that hides nothing would pass by comparing two empty sets.
        EXPECT_FALSE(hidden.isEmpty()) << "each template hides something";
    }
}

} // namespace
