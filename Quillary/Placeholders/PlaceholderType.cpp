#include "Quillary/Placeholders/PlaceholderType.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"

#include <QMutex>

namespace quillary::placeholderType {

namespace {

struct Entry
{
    PlaceholderType type;
    const char *identifier;
    const char *icon;
    // nullptr: no page; "" stands for the conditional-blocks page.
    const char *helpPage;
};

constexpr std::array<Entry, count> entries = {{
    {PlaceholderType::autoIncrementingNumber, "auto-inc-number", "number",
     "auto-incrementing-number"},
    {PlaceholderType::calculatedDate, "calculated-date", "calendar", "calculated-date"},
    {PlaceholderType::calculatedTime, "calculated-time", "clock", "calculated-time"},
    {PlaceholderType::clipboardContent, "clipboard", "clipboard", "clipboard-content"},
    {PlaceholderType::clipboardHistory, "clipboard-history", "list.clipboard", "clipboard-history"},
    {PlaceholderType::script, "script", "terminal", "script"},
    {PlaceholderType::ai, "ai", "wand.and.stars.inverse", "ai-assistant"},
    {PlaceholderType::fileContent, "file-content", "doc.text", "file-content"},
    {PlaceholderType::selectableValue, "selectable", "list.number", "selectable-value"},
    {PlaceholderType::multiselect, "multiselect", "checklist", "multiselect"},
    {PlaceholderType::randomValue, "random-value", "dice", "random-value"},
    {PlaceholderType::selectionContent, "selection-content", "text.viewfinder", "selected-text"},
    {PlaceholderType::selectedText, "selected-text", "text.viewfinder", "selected-text"},
    {PlaceholderType::selectableDate, "date", "calendar", "selectable-date"},
    {PlaceholderType::textTransform, "text-transform", "textformat.abc.dottedunderline", nullptr},
    {PlaceholderType::textVariable, "text", "character.textbox", "text-variable"},
    {PlaceholderType::multilineTextVariable, "multiline-text", "text.aligncenter",
     "text-variable-multiline"},
    {PlaceholderType::hyperlink, "hyperlink", "link", "hyperlink"},
    {PlaceholderType::variableReference, "variable-reference",
     "point.filled.topleft.down.curvedto.point.bottomright.up", "variable-reference"},
    {PlaceholderType::snippetReference, "snippet", "doc.viewfinder", "snippet-reference"},
    {PlaceholderType::conditionalIf, "if", "arrow.triangle.branch", ""},
    {PlaceholderType::conditionalElseIf, "elseif", "arrow.triangle.branch", ""},
    {PlaceholderType::conditionalElse, "else", "arrow.triangle.branch", ""},
    {PlaceholderType::conditionalEndIf, "endif", "arrow.triangle.branch", ""},
    {PlaceholderType::note, "note", "note.text", "note"},
}};

const Entry &entry(PlaceholderType type)
{
    return entries[static_cast<std::size_t>(type)];
}

// A neutral host: the product's real help site is configured, never built in.
const QString defaultHelpBaseUrl = QStringLiteral("https://help.example.com");

QMutex &helpMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &configuredHelpBaseUrl()
{
    static QString value = [] {
        const QString fromEnvironment = qEnvironmentVariable("QUILLARY_HELP_BASE_URL");
        return fromEnvironment.isEmpty() ? defaultHelpBaseUrl : fromEnvironment;
    }();
    return value;
}

} // namespace

const std::array<PlaceholderType, count> &allCases()
{
    static const std::array<PlaceholderType, count> cases = [] {
        std::array<PlaceholderType, count> out {};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out[i] = entries[i].type;
        }
        return out;
    }();
    return cases;
}

QString toRaw(PlaceholderType type)
{
    return QString::fromLatin1(entry(type).identifier);
}

std::optional<PlaceholderType> fromRaw(const QString &identifier)
{
    for (const Entry &e : entries) {
        if (identifier == QLatin1String(e.identifier)) {
            return e.type;
        }
    }
    return std::nullopt;
}

QStringList allIdentifiers()
{
    QStringList out;
    for (const Entry &e : entries) {
        out.append(QString::fromLatin1(e.identifier));
    }
    return out;
}

QString icon(PlaceholderType type)
{
    return QString::fromLatin1(entry(type).icon);
}

QString helpBaseUrl()
{
    QMutexLocker lock(&helpMutex());
    return configuredHelpBaseUrl();
}

void setHelpBaseUrl(const QString &baseUrl)
{
    QMutexLocker lock(&helpMutex());
    configuredHelpBaseUrl() = baseUrl.isEmpty() ? defaultHelpBaseUrl : baseUrl;
}

std::optional<QUrl> helpUrl(PlaceholderType type)
{
    const char *page = entry(type).helpPage;
    if (!page) {
        return std::nullopt;
    }
    if (*page == '\0') {
        return QUrl(helpBaseUrl() + QStringLiteral("/help/conditional-blocks"));
    }
    return QUrl(helpBaseUrl() + QStringLiteral("/help/placeholders/") + QString::fromLatin1(page));
}

QString label(PlaceholderType type)
{
    namespace s = LocalizedStrings::placeholder;
    switch (type) {
    case PlaceholderType::autoIncrementingNumber:
        return s::autoIncrementingNumber::label();
    case PlaceholderType::calculatedDate:
        return s::calculatedDate::label();
    case PlaceholderType::calculatedTime:
        return s::calculatedTime::label();
    case PlaceholderType::clipboardContent:
        return s::clipboardContent::label();
    case PlaceholderType::clipboardHistory:
        return s::clipboardHistory::label();
    case PlaceholderType::script:
        return s::script::label();
    case PlaceholderType::ai:
        return s::ai::label();
    case PlaceholderType::fileContent:
        return s::fileContent::label();
    case PlaceholderType::selectableValue:
        return s::selectableValue::label();
    case PlaceholderType::multiselect:
        return s::multiselect::label();
    case PlaceholderType::randomValue:
        return s::randomValue::label();
    case PlaceholderType::selectionContent:
        return s::selectionContent::label();
    case PlaceholderType::selectedText:
        return s::selectedText::label();
    case PlaceholderType::selectableDate:
        return s::selectableDate::label();
    case PlaceholderType::textTransform:
        return s::textTransform::label();
    case PlaceholderType::textVariable:
        return s::textVariable::label();
    case PlaceholderType::multilineTextVariable:
        return s::multilineTextVariable::label();
    case PlaceholderType::hyperlink:
        return s::hyperlink::label();
    case PlaceholderType::variableReference:
        return s::variableReference::label();
    case PlaceholderType::snippetReference:
        return s::snippetReference::label();
    case PlaceholderType::conditionalIf:
        return s::conditionalIf::label();
    case PlaceholderType::conditionalElseIf:
        return s::conditionalElseIf::label();
    case PlaceholderType::conditionalElse:
        return s::conditionalElse::label();
    case PlaceholderType::conditionalEndIf:
        return s::conditionalEndIf::label();
    case PlaceholderType::note:
        return s::note::label();
    }
    return QString();
}

QString localizedDescription(PlaceholderType type)
{
    namespace s = LocalizedStrings::placeholder;
    switch (type) {
    case PlaceholderType::autoIncrementingNumber:
        return s::autoIncrementingNumber::description();
    case PlaceholderType::calculatedDate:
        return s::calculatedDate::description();
    case PlaceholderType::calculatedTime:
        return s::calculatedTime::description();
    case PlaceholderType::clipboardContent:
        return s::clipboardContent::description();
    case PlaceholderType::clipboardHistory:
        return s::clipboardHistory::description();
    case PlaceholderType::script:
        return s::script::description();
    case PlaceholderType::ai:
        return s::ai::description();
    case PlaceholderType::fileContent:
        return s::fileContent::description();
    case PlaceholderType::selectableValue:
        return s::selectableValue::description();
    case PlaceholderType::multiselect:
        return s::multiselect::description();
    case PlaceholderType::randomValue:
        return s::randomValue::description();
    case PlaceholderType::selectionContent:
        return s::selectionContent::description();
    case PlaceholderType::selectedText:
        return s::selectedText::description();
    case PlaceholderType::selectableDate:
        return s::selectableDate::description();
    case PlaceholderType::textTransform:
        return s::textTransform::description();
    case PlaceholderType::textVariable:
        return s::textVariable::description();
    case PlaceholderType::multilineTextVariable:
        return s::multilineTextVariable::description();
    case PlaceholderType::hyperlink:
        return s::hyperlink::description();
    case PlaceholderType::variableReference:
        return s::variableReference::description();
    case PlaceholderType::snippetReference:
        return s::snippetReference::description();
    case PlaceholderType::conditionalIf:
        return s::conditionalIf::description();
    case PlaceholderType::conditionalElseIf:
        return s::conditionalElseIf::description();
    case PlaceholderType::conditionalElse:
        return s::conditionalElse::description();
    case PlaceholderType::conditionalEndIf:
        return s::conditionalEndIf::description();
    case PlaceholderType::note:
        return s::note::description();
    }
    return QString();
}

std::optional<PlaceholderType> fromLabel(const QString &text)
{
    static constexpr std::array<PlaceholderType, 24> menuOrder = {
        PlaceholderType::autoIncrementingNumber,
        PlaceholderType::selectableValue,
        PlaceholderType::multiselect,
        PlaceholderType::randomValue,
        PlaceholderType::clipboardContent,
        PlaceholderType::clipboardHistory,
        PlaceholderType::calculatedDate,
        PlaceholderType::calculatedTime,
        PlaceholderType::textVariable,
        PlaceholderType::selectableDate,
        PlaceholderType::selectedText,
        PlaceholderType::fileContent,
        PlaceholderType::script,
        PlaceholderType::textTransform,
        PlaceholderType::multilineTextVariable,
        PlaceholderType::ai,
        PlaceholderType::hyperlink,
        PlaceholderType::variableReference,
        PlaceholderType::snippetReference,
        PlaceholderType::conditionalIf,
        PlaceholderType::conditionalElseIf,
        PlaceholderType::conditionalElse,
        PlaceholderType::conditionalEndIf,
        PlaceholderType::note,
    };
    for (PlaceholderType type : menuOrder) {
        if (label(type) == text) {
            return type;
        }
    }
    return std::nullopt;
}

QString maskPlaceholderTokens(const QString &text)
{
    const std::optional<PlaceholderPattern> tokens = placeholderRegex(allIdentifiers());
    const std::optional<PlaceholderPattern> keys = placeholderRegex({QStringLiteral("key")});
    if (!tokens || !keys) {
        return text;
    }
    return keys->replacedWith(tokens->replacedWith(text, QStringLiteral("🔤")),
                              QStringLiteral("⬇️"));
}

} // namespace quillary::placeholderType
