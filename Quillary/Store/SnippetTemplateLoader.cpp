/*
 * Fetches one snippet's template, or only its plain-text form, from the main context by the
 * snippet's id. Both loads share one request and turn a persistence error into an absent value, so
 * callers need no error handling.
 */
#include "Quillary/Store/SnippetTemplateLoader.h"

#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistenceError.h"

namespace quillary {

namespace {

platform::FetchRequest firstWithId(const QString &snippetId)
{
    platform::FetchRequest request = DbSnippet::fetchRequest();
    request.predicate = platform::Predicate::equal(DbSnippet::Keys::id(), snippetId);
    // One record is enough, so the fetch stops at the first match.
    request.fetchLimit = 1;
    return request;
}

} // namespace

SnippetTemplateLoader::SnippetTemplateLoader(CoreDatabase &coreDatabase)
    : m_coreDatabase(coreDatabase)
{ }

std::optional<QString> SnippetTemplateLoader::loadTemplate(const QString &snippetId)
{
    try {
        const auto records = m_coreDatabase.viewContext().fetch(firstWithId(snippetId));
        if (records.empty()) {
            return std::nullopt;
        }
        return DbSnippet(records.front()).templateText();
    } catch (const platform::PersistenceError &) {
        // A template that cannot be read is absent; readers fall back to the empty text.
        return std::nullopt;
    }
}

std::optional<QString> SnippetTemplateLoader::loadPlainTextTemplate(const QString &snippetId)
{
    platform::FetchRequest request = firstWithId(snippetId);
    // Only this one property is asked for, so the possibly long template is not read along with
    // it.
    request.propertiesToFetch = {DbSnippet::Keys::templatePlainText()};
    try {
        const auto rows = m_coreDatabase.viewContext().fetchDictionaries(request);
        if (rows.empty()) {
            return std::nullopt;
        }
        const QVariant value = rows.front().value(DbSnippet::Keys::templatePlainText());
        // toString() would turn a missing value into an empty text; checking the type first keeps
        // the two apart.
        if (value.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return value.toString();
    } catch (const platform::PersistenceError &) {
        return std::nullopt;
    }
}

} // namespace quillary
