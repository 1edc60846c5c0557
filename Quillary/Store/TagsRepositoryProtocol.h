#pragma once

#include "Quillary/Store/SnippetEntity.h"
#include "Quillary/Store/TagsRepositoryError.h"

#include "Platform/Combine/Publisher.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace quillary {

// The tag names the user picks from, and the operations on a tag across the whole library. Used
// on the main thread.
class TagsRepositoryProtocol
{
public:
    // The final tag name, or why the rename did not complete.
    using RenameResult = std::variant<QString, TagsRepositoryError>;
    // The tag as stored, or why it was not added.
    using AddResult = std::variant<QString, TagsRepositoryError>;

    virtual ~TagsRepositoryProtocol() = default;

    // The tags of all snippets and the tags stored on their own; no two differ only in letter
    // case after a reload.
    virtual const QSet<QString> &allTags() const = 0;
    // The new set after every change.
    virtual platform::Publisher<QSet<QString>> tagsPublisher() const = 0;

    // Names are cleaned first: commas removed, trimmed, cut to 30 characters, trimmed again.

    // The tag as stored (an existing spelling ignoring case wins); emptyTagName when the cleaned
    // name is empty, failedToStoreTag when the settings did not take it. No snippet is touched.
    virtual AddResult addTag(const QString &name) = 0;
    // The tag is matched ignoring case, in the snippets and in the stored list alike. Renaming
    // onto another existing tag merges the two: the snippets and the list carry it once, in the
    // existing spelling, which is the result.
    virtual RenameResult renameTag(const QString &tag, const QString &newName) = 0;
    // Nothing on success. The tag is matched ignoring case.
    virtual std::optional<TagsRepositoryError> removeTag(const QString &tag) = 0;
    // Gives the tag to each snippet mapped to true and takes it (in any letter case) from each
    // mapped to false, in one batch update; an empty map writes nothing and still publishes the
    // batch. Snippets the user may not edit keep their tags: after the others are written it
    // throws TagsRepositoryFailure (noCloudKitPermission). The store's errors are thrown as they
    // come.
    virtual void setTag(const QString &tag, const QHash<QString, bool> &snippets) = 0;
    // Why the settings did not take the last change of the stored list (the reason of a
    // failedToStoreTag, or of a rename or removal that failed there); empty otherwise.
    virtual QString settingsError() const { return QString(); }
    virtual void reloadTags(bool onlyIfChanged) = 0;
    // Every snippet of the library (not only the filtered list) carrying the tag, ignoring case.
    virtual std::vector<SnippetEntity> snippets(const QString &tag) const = 0;
    // Reloads on every changeset of the library and after every database import.
    virtual void subscribeToChanges() = 0;

    // The name as a stored tag: no ",", no white space at either end, at most 30 user-perceived
    // characters; possibly empty.
    static QString cleanedName(const QString &name);
};

} // namespace quillary
