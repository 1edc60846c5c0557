/*
 * Converts a snippet between its in-memory value, its JSON object and its database record, and
 * derives the texts shown for it. Reading from JSON or from a record fills both stored texts, so
 * the template loader matters only for values built without them. Writing goes through
 * templateText() and templatePlainText(), which may therefore fetch from the store. Rich text is
 * kept in encoded form, and derivePlainText() is the one place that turns it into a plain string.
 */
#include "Quillary/Store/SnippetEntity.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Store/DecodingError.h"
#include "Quillary/Store/JsonObjectReader.h"
#include "Quillary/Store/ReferenceDate.h"

#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Text/TextUtils.h"

namespace quillary {

namespace {

// The first `count` user-perceived characters of the text. Templates can be long and list rows
// ask for their excerpt often, so only a growing window of the start is segmented: once the
// window holds more than count + 1 characters, the first `count` cannot change any more.
QString prefixOfCharacters(const QString &text, qsizetype count)
{
    // The window counts UTF-16 units: for 100 characters it starts at (100 + 2) * 4 = 408 and
    // doubles to 816, 1632 and so on until one of the exits below is reached.
    for (qsizetype window = (count + 2) * 4;; window *= 2) {
        const bool whole = window >= text.size();
        const std::vector<platform::TextRange> ranges
            = platform::TextUtils::graphemeRanges(whole ? text : text.left(window));
        // The end of a cut window may split a character, so its last range is not reliable. For
        // 100 characters a cut window must show 102 ranges before the start of the 101st is taken
        // as the cut; the whole text needs only 101.
        if (qsizetype(ranges.size()) > count + 1 || (whole && qsizetype(ranges.size()) > count)) {
            return text.left(ranges[size_t(count)].start);
        }
        // The whole text has no more than `count` characters, so it is returned uncut.
        if (whole) {
            return text;
        }
    }
}

QString trimmed(const QString &text)
{
    return trimmedNonEmpty(text).value_or(QString());
}

// Shared by both fromJson() overloads, as the reader is a template over the JSON type. The first
// bad member in reading order decides which error is thrown.
template<typename BasicJson>
SnippetEntity decode(const BasicJson &json)
{
    const JsonObjectReader<BasicJson> reader(json);
    SnippetEntity entity;
    entity.storedTemplate = reader.requiredString("template");
    if (const std::optional<QString> raw = reader.optionalString("syntax")) {
        // An absent syntax keeps the plaintext default, but a name that is not known is an error
        // here, while fromDbSnippet() turns it into plaintext.
        const std::optional<HighlighterSyntax> syntax = highlighterSyntax::fromRaw(*raw);
        if (!syntax) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("syntax"),
                                QStringLiteral("No format is named ") + AppLogger::quoted(*raw));
        }
        entity.syntax = *syntax;
    }
    entity.id = reader.requiredString("id");
    entity.name = reader.requiredString("name");
    entity.lowercasedName = reader.requiredString("lowercasedName");
    entity.snippetDescription = reader.optionalString("snippetDescription");
    entity.keyword = reader.optionalString("keyword");
    entity.collection = reader.optionalString("collection");
    entity.tags = reader.optionalStringArray("tags");
    entity.createdAt = reader.requiredDate("createdAt");
    entity.lastUpdateAt = reader.requiredDate("lastUpdateAt");
    entity.lastUsedAt = reader.optionalDate("lastUsedAt");
    // These three may be absent and then read as false, 0 and 1, the same defaults the struct
    // gives its fields.
    entity.quickAccessMenu = reader.optionalBool("quickAccessMenu").value_or(false);
    entity.resolveCounter = reader.optionalInteger("resolveCounter").value_or(0);
    entity.version = reader.optionalInteger("version").value_or(1);
    // The JSON carries no plain-text form, so it is worked out here, after both the template and
    // the syntax are set.
    entity.storedTemplatePlainText
        = SnippetEntity::derivePlainText(*entity.storedTemplate, entity.syntax);
    return entity;
}

nlohmann::ordered_json optionalJson(const std::optional<QString> &value)
{
    // A default-constructed JSON value is null, so the member is still written when the field is
    // absent.
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json();
}

// An id of no characters names no record, just as a missing one.
std::optional<QString> nonEmpty(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? value : std::nullopt;
}

} // namespace

QString SnippetEntity::templateText() const
{
    // A stored empty text counts as present: the loader is asked only when the field is absent.
    if (storedTemplate) {
        return *storedTemplate;
    }
    if (templateLoader) {
        return templateLoader->loadTemplate(id).value_or(QString());
    }
    return QString();
}

QString SnippetEntity::templatePlainText() const
{
    if (storedTemplatePlainText) {
        return *storedTemplatePlainText;
    }
    if (templateLoader) {
        return templateLoader->loadPlainTextTemplate(id).value_or(QString());
    }
    return QString();
}

QString SnippetEntity::plainContent() const
{
    // Derived from the template on each call; the stored plain text is not consulted.
    const QString text = templateText();
    return syntax == HighlighterSyntax::richText ? derivePlainText(text, syntax) : text;
}

QString SnippetEntity::excerpt() const
{
    // The first cut is wider than the result so that trimming leaves enough text: 20 leading
    // blanks still leave 130 characters for the cut to 100. Dropping "\r" first makes "a\r\nb"
    // read as "a b". The last trim removes a blank on which the second cut may have ended.
    QString text = prefixOfCharacters(templatePlainText(), 150);
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return trimmed(prefixOfCharacters(trimmed(text), 100));
}

QString SnippetEntity::derivePlainText(const QString &templateText, HighlighterSyntax syntax)
{
    if (syntax != HighlighterSyntax::richText) {
        return templateText;
    }
    const std::optional<platform::AttributedString> decoded = decodeRichText(templateText);
    return decoded ? decoded->string() : templateText;
}

const QStringList &SnippetEntity::codingKeys()
{
    // The same sixteen keys that toJson() writes, but in an order of their own.
    static const QStringList keys {
        "id",           "name",       "keyword",           "template",       "createdAt",
        "lastUpdateAt", "lastUsedAt", "syntaxDisplayName", "lowercasedName", "snippetDescription",
        "collection",   "syntax",     "quickAccessMenu",   "resolveCounter", "version",
        "tags",
    };
    return keys;
}

SnippetEntity SnippetEntity::fromJson(const nlohmann::ordered_json &json)
{
    return decode(json);
}

SnippetEntity SnippetEntity::fromJson(const nlohmann::json &json)
{
    return decode(json);
}

nlohmann::ordered_json SnippetEntity::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["lowercasedName"] = lowercasedName.toStdString();
    json["snippetDescription"] = optionalJson(snippetDescription);
    json["keyword"] = optionalJson(keyword);
    // A value without a stored template fetches it here, so such a value is written on the main
    // thread.
    json["template"] = templateText().toStdString();
    json["syntax"] = syntax;
    // Written for readers of the JSON; fromJson() does not read it back, as it follows from the
    // syntax.
    json["syntaxDisplayName"] = highlighterSyntax::displayName(syntax).toStdString();
    json["collection"] = optionalJson(collection);
    if (tags) {
        // An empty tag list is written as [], which keeps it apart from absent tags, written as
        // null.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString &tag : *tags) {
            list.push_back(tag.toStdString());
        }
        json["tags"] = std::move(list);
    } else {
        json["tags"] = nullptr;
    }
    json["createdAt"] = referenceDate::secondsSinceReferenceDate(createdAt);
    json["lastUpdateAt"] = referenceDate::secondsSinceReferenceDate(lastUpdateAt);
    json["lastUsedAt"] = lastUsedAt
        ? nlohmann::ordered_json(referenceDate::secondsSinceReferenceDate(*lastUsedAt))
        : nlohmann::ordered_json();
    json["quickAccessMenu"] = quickAccessMenu;
    json["resolveCounter"] = resolveCounter;
    json["version"] = version;
    return json;
}

SnippetEntity SnippetEntity::fromDbSnippet(const DbSnippet &record)
{
    SnippetEntity entity;
    const std::optional<QString> storedId = nonEmpty(record.id());
    // The new id is not written back to the record, so reading the same record twice without an id
    // gives two different ids.
    entity.id = storedId ? *storedId : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    entity.name = record.name().value_or(QString());
    // Worked out from the name rather than taken from the record, so the two agree in the value.
    entity.lowercasedName = platform::TextUtils::lowercased(entity.name);
    entity.snippetDescription = record.snippetDescription();
    entity.keyword = record.keyword();
    entity.collection = record.collection();
    const std::optional<QString> raw = record.syntaxRaw();
    entity.syntax = raw ? highlighterSyntax::fromRaw(*raw).value_or(HighlighterSyntax::plaintext)
                        : HighlighterSyntax::plaintext;
    entity.storedTemplate = record.templateText().value_or(QString());
    const std::optional<QString> plain = record.templatePlainText();
    // A record saved without its plain text gets it from the template, which must be set before
    // this line.
    entity.storedTemplatePlainText
        = plain ? *plain : derivePlainText(*entity.storedTemplate, entity.syntax);
    if (const std::optional<QString> tags = record.tags()) {
        entity.tags = tags->split(QLatin1Char(','));
    }
    entity.createdAt = record.createdAt().value_or(QDateTime::currentDateTimeUtc());
    entity.lastUpdateAt = record.lastUpdateAt().value_or(QDateTime::currentDateTimeUtc());
    entity.lastUsedAt = record.lastUsedAt();
    entity.quickAccessMenu = record.quickAccessMenu();
    entity.resolveCounter = record.resolveCounter();
    entity.version = record.version();
    return entity;
}

void SnippetEntity::apply(DbSnippet &record) const
{
    record.setId(id);
    record.setName(name);
    record.setSnippetDescription(snippetDescription);
    record.setLowercasedName(lowercasedName);
    record.setKeyword(keyword);
    record.setTemplateText(templateText());
    record.setTemplatePlainText(templatePlainText());
    record.setSyntaxRaw(highlighterSyntax::toRaw(syntax));
    record.setSyntaxDisplayName(highlighterSyntax::displayName(syntax));
    record.setCollection(collection);
    // The comma is the separator when the record is read back, so a tag must not contain one: a
    // single tag "a,b" would return as "a" and "b".
    record.setTags(tags ? std::optional<QString>(tags->join(QLatin1Char(','))) : std::nullopt);
    record.setCreatedAt(createdAt);
    record.setLastUpdateAt(lastUpdateAt);
    record.setLastUsedAt(lastUsedAt);
    record.setQuickAccessMenu(quickAccessMenu);
    record.setResolveCounter(resolveCounter);
    // The version is written as the value holds it; nothing is counted up here.
    record.setVersion(version);
    record.setCloudTimestamp(QDateTime::currentDateTimeUtc());
    record.setCloudHash(QUuid::createUuid());
    record.setModelVersion(1);
}

DbSnippet SnippetEntity::makeDbSnippet(platform::ManagedObjectContext &context) const
{
    DbSnippet record = DbSnippet::insert(context);
    apply(record);
    return record;
}

} // namespace quillary
