#include "Quillary/Placeholders/BasePlaceholder.h"

#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/PlaceholderType.h"

namespace quillary {

QStringList splitPlaceholderComponents(const QString &encoded, const QString &token)
{
    QString content = encoded;
    if (const std::optional<PlaceholderPattern> regex = placeholderRegex({token})) {
        if (const std::optional<platform::RegexMatch> match = regex->firstMatch(encoded)) {
            if (match->range(QStringLiteral("content"))) {
                content = match->capturedText(QStringLiteral("content"));
            }
        }
    }
    // One scan: "\|" is a literal "|", a lone "|" separates. A backslash before anything else is
    // kept, and one that ends a value escapes the separator after it.
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (c == QLatin1Char('\\') && i + 1 < content.size()
            && content.at(i + 1) == QLatin1Char('|')) {
            piece += QLatin1Char('|');
            ++i;
        } else if (c == QLatin1Char('|')) {
            pieces.append(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.append(piece);
    return pieces;
}

std::optional<QString> parameterValue(const PlaceholderParameters &parameters, const QString &key,
                                      bool trimmed)
{
    const auto found = parameters.constFind(key);
    if (found == parameters.constEnd()) {
        return std::nullopt;
    }
    if (trimmed) {
        return trimmedNonEmpty(*found);
    }
    return found->isEmpty() ? std::nullopt : std::optional<QString>(*found);
}

std::optional<QString> parameterValue(const PlaceholderValues &values, const QString &key,
                                      bool trimmed)
{
    for (const PlaceholderValue &value : values) {
        if (value.fieldId == key) {
            if (trimmed) {
                return trimmedNonEmpty(value.value);
            }
            return value.value.isEmpty() ? std::nullopt : std::optional<QString>(value.value);
        }
    }
    return std::nullopt;
}

BasePlaceholder::BasePlaceholder(PlaceholderMarkers markers)
    : m_markers(std::move(markers))
{ }

FormFields BasePlaceholder::inputFields(const QString &) const
{
    return {};
}

QString BasePlaceholder::title(const QString &) const
{
    const std::optional<PlaceholderType> type = placeholderType::fromRaw(token());
    return type ? placeholderType::label(*type) : token();
}

bool BasePlaceholder::matches(const QString &encoded) const
{
    const QStringList pieces = splitPlaceholderComponents(encoded, token());
    return !pieces.isEmpty() && pieces.first().toLower() == token().toLower();
}

void BasePlaceholder::validate(const PlaceholderValues &) const { }

bool BasePlaceholder::shouldEncode(const QString &, const QString &,
                                   const PlaceholderValues &) const
{
    return true;
}

bool BasePlaceholder::trimsValue(const QString &) const
{
    return true;
}

QString BasePlaceholder::encode(const PlaceholderValues &values) const
{
    QString out = QStringLiteral("{@") + token();
    for (const PlaceholderValue &entry : values) {
        if (!shouldEncode(entry.fieldId, entry.value, values)) {
            continue;
        }
        QString value = trimsValue(entry.fieldId) ? trimmedNonEmpty(entry.value).value_or(QString())
                                                  : entry.value;
        if (!trimmedNonEmpty(value)) {
            value = defaultValue(entry.fieldId);
        }
        value.replace(QLatin1Char('|'), QStringLiteral("\\|"));
        out += QLatin1Char('|') + value;
    }
    return out + QStringLiteral("@}");
}

PlaceholderParameters BasePlaceholder::parameters(const QString &encoded) const
{
    const QStringList pieces = splitPlaceholderComponents(encoded, token());
    if (pieces.isEmpty()) {
        return {};
    }
    QStringList fieldIds;
    for (const IdentifiedFormField &field : configurationFields(pieces.mid(1))) {
        fieldIds.append(field.fieldId);
    }
    return parametersOf(pieces, fieldIds);
}

PlaceholderParameters BasePlaceholder::parametersOf(const QStringList &pieces,
                                                    const QStringList &fieldIds) const
{
    if (pieces.isEmpty() || pieces.size() - 1 > fieldIds.size()) {
        return {};
    }
    if (pieces.first().toLower() != token().toLower()) {
        return {};
    }
    PlaceholderParameters out;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        out.insert(fieldIds.at(i - 1), pieces.at(i));
    }
    return out;
}

std::optional<QString> BasePlaceholder::updatedTemplateAfterUse(const QString &, bool) const
{
    return std::nullopt;
}

std::optional<QString> BasePlaceholder::iconName() const
{
    const std::optional<PlaceholderType> type = placeholderType::fromRaw(token());
    if (!type) {
        return std::nullopt;
    }
    return placeholderType::icon(*type);
}

void BasePlaceholder::resolve(const QString &encoded, PlaceholderCompletion completion) const
{
    completion(encoded);
}

void BasePlaceholder::resolve(const QString &encoded, const PlaceholderParameters &,
                              PlaceholderCompletion completion) const
{
    resolve(encoded, std::move(completion));
}

} // namespace quillary
