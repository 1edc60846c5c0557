#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillary {

class DbSnippet;

// The operations on one record's comma-joined tag string used inside batch updates. The string
// is split at "," with empty pieces dropped (no string is no tags), and written back sorted by
// the lower-cased names (stable).
namespace DbSnippetTags {

// The form in which tag names are compared ignoring case (locale-independent lower case).
inline QString key(const QString &tag)
{
    return tag.toLower();
}

// The record's tags as the tag operations see them.
QStringList split(const std::optional<QString> &joined);
// Sorted stably by lower-cased name, joined with ",".
QString sortedJoined(QStringList tags);

// Adds the tag (without any ","), keeping one of each exact spelling.
void addTag(DbSnippet &record, const QString &tag);
// Drops every entry equal to the tag ignoring case; a record left without any name has no tags.
void removeTag(DbSnippet &record, const QString &tag);
// Replaces every entry equal to the tag ignoring case by the new name (without any ","); an entry
// the record already has under the new name (ignoring case) merges with it, so the name is there
// once.
void renameTag(DbSnippet &record, const QString &tag, const QString &newName);

} // namespace DbSnippetTags

} // namespace quillary
