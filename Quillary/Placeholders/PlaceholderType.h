#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

namespace quillary {

// The 25 kinds of placeholder token. The identifier is the word written after "{@".
enum class PlaceholderType {
    autoIncrementingNumber,
    calculatedDate,
    calculatedTime,
    clipboardContent,
    clipboardHistory,
    script,
    ai,
    fileContent,
    selectableValue,
    multiselect,
    randomValue,
    selectionContent,
    selectedText,
    selectableDate,
    textTransform,
    textVariable,
    multilineTextVariable,
    hyperlink,
    variableReference,
    snippetReference,
    conditionalIf,
    conditionalElseIf,
    conditionalElse,
    conditionalEndIf,
    note,
};

namespace placeholderType {

inline constexpr int count = 25;
const std::array<PlaceholderType, count> &allCases();

// The identifier ("auto-inc-number", "date", "text"…).
QString toRaw(PlaceholderType type);
// Exact and case-sensitive: "Text" names no kind, although tokens are matched ignoring case.
std::optional<PlaceholderType> fromRaw(const QString &identifier);
// The identifiers of all kinds in declaration order.
QStringList allIdentifiers();

QString icon(PlaceholderType type);
// The kind's page on the help site; the text transformation has none.
std::optional<QUrl> helpUrl(PlaceholderType type);
// The help site's base address: the environment variable QUILLARY_HELP_BASE_URL when it is set at
// the first use, else a neutral default; setHelpBaseUrl replaces it for the rest of the process.
QString helpBaseUrl();
void setHelpBaseUrl(const QString &baseUrl);

QString label(PlaceholderType type);
QString localizedDescription(PlaceholderType type);
// The kind whose label is exactly the text, tried in the order of the insertion menu; the
// selection content has no entry there.
std::optional<PlaceholderType> fromLabel(const QString &label);

// The text as a Markdown preview shows it: every placeholder token becomes "🔤" and every
// keystroke token "⬇️".
QString maskPlaceholderTokens(const QString &text);

} // namespace placeholderType

} // namespace quillary
