#pragma once

#include "Quillary/Editor/HighlighterSyntaxDecodingError.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace quillary {

// The formats a snippet can have: the code languages, plain text and rich text. The raw value of
// each case is its name exactly, "richText" included, and it is what the store and the JSON
// documents keep. The declaration order is the order of every look-up.
enum class HighlighterSyntax {
    c,
    cpp,
    csharp,
    css,
    html,
    java,
    javascript,
    json,
    kotlin,
    markdown,
    objectivec,
    php,
    plaintext,
    python,
    ruby,
    scss,
    sql,
    swift,
    typescript,
    xml,
    yaml,
    delphi,
    go,
    groovy,
    gradle,
    bash,
    powershell,
    dart,
    fsharp,
    matlab,
    latex,
    perl,
    pgsql,
    scala,
    rust,
    shell,
    vbnet,
    dockerfile,
    diff,
    properties,
    ocaml,
    elixir,
    r,
    clojure,
    coffeescript,
    django,
    dust,
    erlang,
    haml,
    haskell,
    cmake,
    makefile,
    http,
    ini,
    fortran,
    lisp,
    prolog,
    graphql,
    richText,
    haxe,
    lua,
    smalltalk,
    vim,
    applescript,
};

namespace highlighterSyntax {

inline constexpr std::size_t caseCount = 64;

// Every format in declaration order.
const std::array<HighlighterSyntax, caseCount> &allCases();

QString toRaw(HighlighterSyntax syntax);
// The format whose raw value is exactly the text (case-sensitive); nothing otherwise.
std::optional<HighlighterSyntax> fromRaw(const QString &raw);

QString displayName(HighlighterSyntax syntax);
// The name of the format's icon in the asset catalogue; several formats share "script", "sql"
// and "other".
QString iconName(HighlighterSyntax syntax);
// The first format, in declaration order, whose display name equals the text ignoring case
// (no trimming, no prefix match).
std::optional<HighlighterSyntax> fromDisplayName(const QString &displayName);
// All display names in code-point order (no locale, no case folding), so "CMake" and "CSS" come
// before "Clojure".
const QStringList &sortedDisplayNames();

} // namespace highlighterSyntax

// JSON: a format is its raw value as one string. Reading a string that names no format throws
// HighlighterSyntaxDecodingError; callers that must not fail read the string themselves.
template<typename BasicJson>
void to_json(BasicJson &json, HighlighterSyntax syntax)
{
    json = highlighterSyntax::toRaw(syntax).toStdString();
}

template<typename BasicJson>
void from_json(const BasicJson &json, HighlighterSyntax &syntax)
{
    if (!json.is_string()) {
        throw HighlighterSyntaxDecodingError(QStringLiteral("Expected a string"));
    }
    const QString raw = QString::fromStdString(json.template get<std::string>());
    const std::optional<HighlighterSyntax> decoded = highlighterSyntax::fromRaw(raw);
    if (!decoded) {
        throw HighlighterSyntaxDecodingError(
            QStringLiteral("Cannot initialize HighlighterSyntax from invalid String value ") + raw);
    }
    syntax = *decoded;
}

} // namespace quillary
