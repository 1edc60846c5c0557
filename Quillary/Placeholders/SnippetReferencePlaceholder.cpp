#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/MemorySnippetLibrarySnapshot.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Placeholders/ShortTitle.h"
#include "Quillary/Placeholders/TextOccurrences.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quillary {

namespace {

using platform::AttributedString;

const QString snippetIdKey = QStringLiteral("snippetId");
const QString templateKey = QStringLiteral("template");
const QString plainTextTemplateKey = QStringLiteral("plainTextTemplate");
const QString isRTFKey = QStringLiteral("isRTF");

std::optional<AttributedString> richContent(const QString &templateText, bool isRTF)
{
    if (isRTF) {
        return decodeRichText(templateText);
    }
    return AttributedString(templateText);
}

// Every occurrence of the reference gets the plain content in the working text and, when there is
// rich content, the rich content in the attributed text.
void insertContent(QString &workingText, const QString &encoded, AttributedString *attributedText,
                   const QString &plainContent, const AttributedString *richContent)
{
    if (attributedText && richContent) {
        replaceOccurrences(*attributedText, encoded, *richContent);
    }
    workingText.replace(encoded, plainContent, Qt::CaseSensitive);
}

// The length of the text once every occurrence of `encoded` is replaced by `replacementLength`
// code units.
qsizetype lengthAfter(const QString &text, const QString &encoded, qsizetype replacementLength)
{
    const auto count = static_cast<qsizetype>(literalRanges(text, encoded).size());
    return text.size() + count * (replacementLength - encoded.size());
}

struct Expansion
{
    const SnippetLibrarySnapshot &library;
    const SnippetReferencePlaceholder &reader;
    const PlaceholderPattern &regex;
    int iterations = 0;
    bool tooManyIterations = false;
    bool tooLong = false;
    bool cycleCut = false;
};

// Expands the references of one text. A referenced template is expanded on its own, with its id
// added to the path, before it is put in place of its references: so a reference back to any
// snippet on the path is seen for what it is, however deep, and is cut instead of doubling the
// text at every turn. The recursion is at most `maximumIterations` deep, since every level takes
// one iteration.
void expand(Expansion &expansion, QString &text, AttributedString *attributedText,
            QStringList &path)
{
    while (const std::optional<platform::RegexMatch> match = expansion.regex.firstMatch(text)) {
        if (expansion.iterations == SnippetReferencePlaceholder::maximumIterations) {
            expansion.tooManyIterations = true;
            return;
        }
        ++expansion.iterations;
        const QString encoded = match->captured();
        const std::optional<QString> id
            = parameterValue(expansion.reader.parameters(encoded), snippetIdKey, true);
        std::optional<SnippetLibrarySnapshot::Content> content;
        if (id && path.contains(*id)) {
            expansion.cycleCut = true;
        } else if (id) {
            content = expansion.library.content(*id);
        }
        if (!content) {
            replaceOccurrences(text, encoded, SnippetReferencePlaceholder::missingSnippetMarker,
                               attributedText);
            continue;
        }

        QString plainContent = content->plainTextTemplate;
        std::optional<AttributedString> rich;
        if (attributedText) {
            rich = richContent(content->templateText, content->isRichText);
        }
        path.append(*id);
        expand(expansion, plainContent, rich ? &*rich : nullptr, path);
        path.removeLast();
        if (expansion.tooLong) {
            return;
        }
        const qsizetype limit = SnippetReferencePlaceholder::maximumExpandedLength;
        if (lengthAfter(text, encoded, plainContent.size()) > limit
            || (attributedText && rich
                && lengthAfter(attributedText->string(), encoded, rich->length()) > limit)) {
            expansion.tooLong = true;
            return;
        }
        insertContent(text, encoded, attributedText, plainContent, rich ? &*rich : nullptr);
        if (expansion.tooManyIterations) {
            return;
        }
    }
}

} // namespace

QString SnippetReferencePlaceholder::Output::toJson() const
{
    const QJsonObject object {
        {templateKey, templateText}, {plainTextTemplateKey, plainTextTemplate}, {isRTFKey, isRTF}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

std::optional<SnippetReferencePlaceholder::Output>
SnippetReferencePlaceholder::Output::fromJson(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue templateValue = object.value(templateKey);
    const QJsonValue plainValue = object.value(plainTextTemplateKey);
    const QJsonValue rtfValue = object.value(isRTFKey);
    if (!templateValue.isString() || !plainValue.isString() || !rtfValue.isBool()) {
        return std::nullopt;
    }
    return Output {templateValue.toString(), plainValue.toString(), rtfValue.toBool()};
}

SnippetReferencePlaceholder::SnippetReferencePlaceholder(LibrarySource library,
                                                         PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
    , m_library(std::move(library))
{ }

void SnippetReferencePlaceholder::setLibrarySource(LibrarySource library)
{
    const std::lock_guard lock(m_mutex);
    m_library = std::move(library);
}

SnippetLibrarySnapshotPointer SnippetReferencePlaceholder::library() const
{
    LibrarySource source;
    {
        const std::lock_guard lock(m_mutex);
        source = m_library;
    }
    if (source) {
        if (SnippetLibrarySnapshotPointer snapshot = source()) {
            return snapshot;
        }
    }
    static const SnippetLibrarySnapshotPointer empty
        = std::make_shared<const MemorySnippetLibrarySnapshot>();
    return empty;
}

FormFields
SnippetReferencePlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    QStringList names;
    for (const SnippetLibrarySnapshot::Listing &listing : library()->listings()) {
        names.append(listing.name);
    }
    return {{snippetIdKey,
             FormField::comboBox(
                 {LocalizedStrings::placeholder::snippetReference::params::snippetId::title(),
                  QString(), names, false, QString(), std::nullopt})}};
}

PlaceholderParameters SnippetReferencePlaceholder::parameters(const QString &encoded) const
{
    // Reading a token needs only the count of fields, and listing the choices would take a
    // snapshot of the library at every read.
    const QStringList pieces = splitPlaceholderComponents(encoded, token());
    if (pieces.size() != 2 || pieces.first().toLower() != token().toLower()) {
        return {};
    }
    return {{snippetIdKey, pieces.at(1)}};
}

QString SnippetReferencePlaceholder::defaultValue(const QString &) const
{
    return QString();
}

QString SnippetReferencePlaceholder::encode(const PlaceholderValues &values) const
{
    PlaceholderValues named = values;
    const auto chosen = std::find_if(named.begin(), named.end(), [](const PlaceholderValue &value) {
        return value.fieldId == snippetIdKey;
    });
    if (chosen != named.end()) {
        QString id;
        for (const SnippetLibrarySnapshot::Listing &listing : library()->listings()) {
            if (listing.name == chosen->value) {
                id = listing.id;
                break;
            }
        }
        chosen->value = id;
    }
    return BasePlaceholder::encode(named);
}

void SnippetReferencePlaceholder::validate(const PlaceholderValues &values) const
{
    if (!parameterValue(values, snippetIdKey, true)) {
        throw PlaceholderValidationError(
            LocalizedStrings::placeholder::snippetReference::params::snippetId::missing());
    }
}

QString SnippetReferencePlaceholder::title(const QString &encoded) const
{
    const std::optional<QString> id = parameterValue(parameters(encoded), snippetIdKey, true);
    const std::optional<QString> name = id ? library()->name(*id) : std::nullopt;
    if (!name) {
        return missingSnippetTitle;
    }
    return shortTitle(*name, 40, 37);
}

void SnippetReferencePlaceholder::resolve(const QString &encoded,
                                          PlaceholderCompletion completion) const
{
    completion(output(encoded, *library()));
}

QString SnippetReferencePlaceholder::output(const QString &encoded,
                                            const SnippetLibrarySnapshot &library) const
{
    const std::optional<QString> id = parameterValue(parameters(encoded), snippetIdKey, true);
    const std::optional<SnippetLibrarySnapshot::Content> content
        = id ? library.content(*id) : std::nullopt;
    if (!content) {
        return missingSnippetMarker;
    }
    const QString json
        = Output {content->templateText, content->plainTextTemplate, content->isRichText}.toJson();
    return json.isEmpty() ? errorString() : json;
}

QString
SnippetReferencePlaceholder::resolveSnippetReferences(const QString &text, bool isRichText,
                                                      const SnippetLibrarySnapshot &library,
                                                      const std::optional<QString> &snippetId)
{
    std::optional<AttributedString> attributed;
    if (isRichText) {
        attributed = decodeRichText(text);
    }
    QString working = attributed ? attributed->string() : text;

    static const SnippetReferencePlaceholder reader;
    const std::optional<PlaceholderPattern> regex = placeholderRegex({reader.token()});
    if (working.contains(QStringLiteral("{@snippet")) && regex) {
        Expansion expansion {library, reader, *regex};
        QStringList path;
        if (snippetId) {
            path.append(*snippetId);
        }
        expand(expansion, working, attributed ? &*attributed : nullptr, path);
        const AppLogger &logger = AppLogger::placeholders();
        if (expansion.tooManyIterations) {
            logger.error(QStringLiteral("Too many iterations while resolving snippet reference"),
                         true);
        }
        if (expansion.tooLong) {
            logger.warning(QStringLiteral("Snippet references would make the text longer than "
                                          "10 MB; the remaining references are left as written"),
                           true);
        }
        if (expansion.cycleCut) {
            logger.warning(QStringLiteral("A snippet reference leads back to a snippet that "
                                          "references it; it was not expanded again"));
        }
    }
    if (attributed) {
        return encodeRichText(*attributed).value_or(working);
    }
    return working;
}

void SnippetReferencePlaceholder::insertOutput(const QString &value, QString &workingText,
                                               const QString &encoded,
                                               AttributedString *attributedText)
{
    const std::optional<Output> output = Output::fromJson(value);
    if (!output) {
        replaceOccurrences(workingText, encoded, value, attributedText);
        return;
    }
    std::optional<AttributedString> rich;
    if (attributedText) {
        rich = richContent(output->templateText, output->isRTF);
    }
    insertContent(workingText, encoded, attributedText, output->plainTextTemplate,
                  rich ? &*rich : nullptr);
}

} // namespace quillary
