#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quillary {

// The text transformations that the placeholder kinds with a "transformation" parameter apply.
// A token stores the transformation's display title, not its raw value.
enum class TextTransformation {
    none,
    startUpperCase,
    startLowerCase,
    upperCase,
    lowerCase,
    titleCase,
    titleCaseSmart,
    sentenceCase,
    camelCase,
    pascalCase,
    snakeCase,
    joinLines,
    splitLinesBySpace,
    sortLines,
    removeEmptyLines,
};

namespace textTransformation {

const std::array<TextTransformation, 15> &allCases();
QString toRaw(TextTransformation transformation);
std::optional<TextTransformation> fromRaw(const QString &raw);
QString title(TextTransformation transformation);
// The transformation whose title equals the text ignoring case; `none` for anything else.
TextTransformation fromTitle(const std::optional<QString> &title);
QStringList allTitles();

QString apply(TextTransformation transformation, const QString &text);

QString sentenceCased(const QString &text);
QString smartTitleCased(const QString &text);
// Maximal runs of letters and numbers.
QStringList caseWords(const QString &text);
QString camelCased(const QString &text);
QString pascalCased(const QString &text);
QString snakeCased(const QString &text);
// Every word's first character upper-cased and the rest lower-cased, without locale rules; words
// are separated by white space.
QString capitalized(const QString &text);

} // namespace textTransformation

} // namespace quillary
