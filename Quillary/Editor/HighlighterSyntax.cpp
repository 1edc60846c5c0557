/*
 * Keeps one constant table of syntaxes and answers name, raw value and icon queries from it. Enum
 * values serve directly as row indexes, which a compile-time check on the row order makes valid.
 * Display names are derived once, on first use, and cached with a lower-case copy for lookup and a
 * sorted list; raw values and icons are read straight from the table. Both reverse lookups scan in
 * row order and give nullopt when nothing matches.
 */
#include "Quillary/Editor/HighlighterSyntax.h"

#include "Platform/Text/TextUtils.h"

#include <algorithm>

namespace quillary::highlighterSyntax {

namespace {

using enum HighlighterSyntax;

// Plain pointers instead of QString keep the row usable in a constexpr table.
struct SyntaxRow
{
    HighlighterSyntax syntax;
    const char *raw;
    // Null: the name follows from the raw value (capitalised or upper-cased).
    const char *fixedName;
    // Has no effect when fixedName is set.
    bool upperCased;
    // Not unique: several syntaxes share "other", so an icon name cannot be mapped back to a
    // syntax.
    const char *icon;
};

// One row per format, in declaration order.
constexpr SyntaxRow kRows[caseCount] = {
    {c, "c", nullptr, false, "c"},
    {cpp, "cpp", "C++", false, "cpp"},
    {csharp, "csharp", "C#", false, "cs"},
    {css, "css", nullptr, true, "css"},
    {html, "html", nullptr, true, "html"},
    {java, "java", nullptr, false, "java"},
    {javascript, "javascript", "JavaScript", false, "javascript"},
    {json, "json", nullptr, true, "json"},
    {kotlin, "kotlin", nullptr, false, "kotlin"},
    {markdown, "markdown", nullptr, false, "markdown"},
    {objectivec, "objectivec", "Objective-C", false, "objectivec"},
    {php, "php", nullptr, true, "php"},
    {plaintext, "plaintext", "Plain Text", false, "plaintext"},
    {python, "python", nullptr, false, "python"},
    {ruby, "ruby", nullptr, false, "ruby"},
    {scss, "scss", nullptr, true, "scss"},
    {sql, "sql", nullptr, true, "sql"},
    {swift, "swift", nullptr, false, "swift"},
    {typescript, "typescript", "TypeScript", false, "typescript"},
    {xml, "xml", nullptr, true, "xml"},
    {yaml, "yaml", nullptr, true, "yaml"},
    {delphi, "delphi", nullptr, false, "other"},
    {go, "go", nullptr, false, "go"},
    {groovy, "groovy", nullptr, false, "other"},
    {gradle, "gradle", nullptr, false, "gradle"},
    {bash, "bash", nullptr, false, "bash"},
    {powershell, "powershell", "PowerShell", false, "powershell"},
    {dart, "dart", nullptr, false, "dart"},
    {fsharp, "fsharp", "F#", false, "other"},
    {matlab, "matlab", nullptr, true, "other"},
    {latex, "latex", "LaTeX", false, "latex"},
    {perl, "perl", nullptr, false, "script"},
    {pgsql, "pgsql", "PostgreSQL", false, "sql"},
    {scala, "scala", nullptr, false, "other"},
    {rust, "rust", nullptr, false, "rust"},
    {shell, "shell", nullptr, false, "script"},
    {vbnet, "vbnet", "VB.NET", false, "other"},
    {dockerfile, "dockerfile", nullptr, false, "docker"},
    {diff, "diff", nullptr, false, "other"},
    {properties, "properties", nullptr, false, "other"},
    {ocaml, "ocaml", "OCaml", false, "other"},
    {elixir, "elixir", nullptr, false, "other"},
    {r, "r", nullptr, false, "other"},
    {clojure, "clojure", nullptr, false, "other"},
    {coffeescript, "coffeescript", "CoffeeScript", false, "coffeescript"},
    {django, "django", nullptr, false, "other"},
    {dust, "dust", nullptr, false, "other"},
    {erlang, "erlang", nullptr, false, "other"},
    {haml, "haml", nullptr, true, "other"},
    {haskell, "haskell", nullptr, false, "other"},
    {cmake, "cmake", "CMake", false, "other"},
    {makefile, "makefile", nullptr, false, "other"},
    {http, "http", nullptr, true, "other"},
    {ini, "ini", nullptr, true, "other"},
    {fortran, "fortran", nullptr, false, "other"},
    {lisp, "lisp", nullptr, false, "other"},
    {prolog, "prolog", nullptr, false, "other"},
    {graphql, "graphql", "GraphQL", false, "graphql"},
    {richText, "richText", "Rich Text (RTF)", false, "rtf"},
    {haxe, "haxe", nullptr, false, "haxe"},
    {lua, "lua", nullptr, false, "lua"},
    {smalltalk, "smalltalk", nullptr, false, "other"},
    {vim, "vim", nullptr, false, "vim"},
    {applescript, "applescript", "Apple Script", false, "other"},
};

// Requires row 0 to hold the enum value 0, row 1 the value 1 and so on. A forgotten row fails too:
// the array is filled up with zeroed rows at its end, whose value 0 does not match their index.
constexpr bool rowsFollowDeclarationOrder()
{
    for (std::size_t index = 0; index < caseCount; ++index) {
        if (static_cast<std::size_t>(kRows[index].syntax) != index) {
            return false;
        }
    }
    return true;
}
// row() and displayName() index by enum value on the strength of this, so a new syntax needs its
// row at the same position as its enumerator.
static_assert(rowsFollowDeclarationOrder());

// No bounds check: the argument must be a declared enumerator.
const SyntaxRow &row(HighlighterSyntax syntax)
{
    return kRows[static_cast<std::size_t>(syntax)];
}

// A fixed name wins; otherwise "css" with upperCased gives "CSS" and "java" without it gives
// "Java".
QString makeDisplayName(const SyntaxRow &row)
{
    if (row.fixedName) {
        return QString::fromUtf8(row.fixedName);
    }
    const QString raw = QString::fromLatin1(row.raw);
    if (row.upperCased) {
        return raw.toUpper();
    }
    return raw.left(1).toUpper() + raw.mid(1).toLower();
}

// The two arrays are indexed like kRows; sorted is in name order, so its positions do not
// correspond to enum values.
struct Names
{
    std::array<QString, caseCount> display;
    std::array<QString, caseCount> lowerDisplay;
    QStringList sorted;
};

const Names &names()
{
    // Built on the first call and kept until the program ends, so references into it stay valid;
    // the initialisation of a local static is thread-safe.
    static const Names table = [] {
        Names made;
        for (std::size_t index = 0; index < caseCount; ++index) {
            made.display[index] = makeDisplayName(kRows[index]);
            made.lowerDisplay[index] = platform::TextUtils::lowercased(made.display[index]);
            made.sorted.append(made.display[index]);
        }
        // Code point order puts capitals before small letters, so "CSS" comes before "Clojure".
        std::sort(made.sorted.begin(), made.sorted.end(), [](const QString &a, const QString &b) {
            return platform::TextUtils::compareCodePoints(a, b) < 0;
        });
        return made;
    }();
    return table;
}

} // namespace

// Follows the table, and so the enum's declaration order, not the order of the displayed names.
const std::array<HighlighterSyntax, caseCount> &allCases()
{
    static const std::array<HighlighterSyntax, caseCount> cases = [] {
        std::array<HighlighterSyntax, caseCount> made {};
        for (std::size_t index = 0; index < caseCount; ++index) {
            made[index] = kRows[index].syntax;
        }
        return made;
    }();
    return cases;
}

QString toRaw(HighlighterSyntax syntax)
{
    return QString::fromLatin1(row(syntax).raw);
}

std::optional<HighlighterSyntax> fromRaw(const QString &raw)
{
    for (const SyntaxRow &candidate : kRows) {
        // Case-sensitive: "richText" matches, "richtext" gives nullopt.
        if (raw == QLatin1String(candidate.raw)) {
            return candidate.syntax;
        }
    }
    return std::nullopt;
}

QString displayName(HighlighterSyntax syntax)
{
    return names().display[static_cast<std::size_t>(syntax)];
}

QString iconName(HighlighterSyntax syntax)
{
    return QString::fromLatin1(row(syntax).icon);
}

std::optional<HighlighterSyntax> fromDisplayName(const QString &displayName)
{
    // Lowered the same way as the cached names, so case is ignored and "c++" finds cpp. Raw values
    // are not consulted: "cpp" finds nothing.
    const QString wanted = platform::TextUtils::lowercased(displayName);
    const Names &table = names();
    for (std::size_t index = 0; index < caseCount; ++index) {
        if (table.lowerDisplay[index] == wanted) {
            return kRows[index].syntax;
        }
    }
    return std::nullopt;
}

// Returns the cached list itself, so callers share one instance and no sorting is repeated.
const QStringList &sortedDisplayNames()
{
    return names().sorted;
}

} // namespace quillary::highlighterSyntax
