#pragma once

#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/Store/DbSnippet.h"
#include "Quillary/Store/SnippetTemplateLoading.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace platform {
class ManagedObjectContext;
}

namespace quillary {

// The portable value of one snippet: what screens, the placeholder engine, the automation actions,
// the JSON dump and share payloads work with. It has no equality of its own.
//
// The template may be left out of the value (storedTemplate absent) and fetched on demand through
// templateLoader; the accessors that may do so read the store's main context, so they are used on
// the main thread.
struct SnippetEntity
{
    QString id;
    QString name;
    std::optional<QString> snippetDescription;
    QString lowercasedName;
    std::optional<QString> keyword;
    std::optional<QString> storedTemplate;
    std::optional<QString> storedTemplatePlainText;
    std::shared_ptr<SnippetTemplateLoading> templateLoader;
    HighlighterSyntax syntax = HighlighterSyntax::plaintext;
    std::optional<QString> collection;
    std::optional<QStringList> tags;
    QDateTime createdAt;
    QDateTime lastUpdateAt;
    std::optional<QDateTime> lastUsedAt;
    bool quickAccessMenu = false;
    qint64 resolveCounter = 0;
    qint64 version = 1;

    // The template: the stored one, else the loader's, else "". (`template` is a keyword.)
    QString templateText() const;
    // The plain-text form of the template: the stored one, else the loader's, else "".
    QString templatePlainText() const;
    // The text expansion works on: for rich text the plain string of the decoded template (the
    // template itself when it cannot be decoded); for every other format the template.
    QString plainContent() const;
    // The one-line subtitle of a list row: at most 100 user-perceived characters of the plain
    // text, line breaks turned into spaces, trimmed.
    QString excerpt() const;

    // The JSON keys in their declared order.
    static const QStringList &codingKeys();

    // Reads one snippet from a JSON object with dates as seconds since 2001-01-01. Members not
    // among the coding keys are ignored. Throws DecodingError: a required member missing or null,
    // any member of the wrong JSON type, a "syntax" that names no format.
    static SnippetEntity fromJson(const nlohmann::ordered_json &json);
    static SnippetEntity fromJson(const nlohmann::json &json);
    // Writes the snippet with its members in the fixed order; absent optional fields are null.
    nlohmann::ordered_json toJson() const;

    // Reads a stored record; never fails: missing values take defaults. A record without an id
    // reads with a new random id; the store gives such records a lasting id when it opens and
    // before each change batch (CoreDatabase::assignMissingSnippetIds).
    static SnippetEntity fromDbSnippet(const DbSnippet &record);
    // Writes every field into the record and stamps it (cloudTimestamp now, a new cloudHash,
    // modelVersion 1). The caller saves.
    void apply(DbSnippet &record) const;
    // Inserts a new record into the context and fills it as apply() does. The caller assigns it
    // to a store and saves.
    DbSnippet makeDbSnippet(platform::ManagedObjectContext &context) const;

    // The plain-text form of a template of the format, as the store derives it.
    static QString derivePlainText(const QString &templateText, HighlighterSyntax syntax);
};

} // namespace quillary
