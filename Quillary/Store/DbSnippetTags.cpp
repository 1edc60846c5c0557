/*
 * Edits the comma-joined tag string of one record, each change being a full cycle: read the
 * string, split it into a list, change the list, sort and join it, write it back. Removing and
 * renaming compare names through key(), so they ignore case, while adding compares exact
 * spellings. Nothing is cached between calls and nothing is saved here; the record only receives
 * its new attribute value.
 */
#include "Quillary/Store/DbSnippetTags.h"

#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Store/DbSnippet.h"

#include <algorithm>

namespace quillary::DbSnippetTags {

QStringList split(const std::optional<QString> &joined)
{
    if (!joined) {
        return {};
    }
    return joined->split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString sortedJoined(QStringList tags)
{
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(tags.size());
    for (QString &tag : tags) {
        // Each lower-cased key is computed once here, not on every comparison of the sort. The key
        // is complete before the tag is moved from, since std::move is only a cast until
        // emplace_back constructs the pair.
        keyed.emplace_back(key(tag), std::move(tag));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(static_cast<qsizetype>(keyed.size()));
    for (auto &[key, tag] : keyed) {
        sorted.append(std::move(tag));
    }
    return sorted.join(QLatin1Char(','));
}

namespace {

// A name given to a write never carries the separator, or it would come back as two tags.
QString withoutSeparator(QString name)
{
    return name.remove(QLatin1Char(','));
}

} // namespace

void addTag(DbSnippet &record, const QString &tag)
{
    QStringList tags = split(record.tags());
    tags.append(withoutSeparator(tag));
    // Compares case-sensitively and keeps the first: adding "beta" to "Beta,alpha" gives
    // "alpha,Beta,beta", a second "beta" changes nothing.
    tags.removeDuplicates();
    record.setTags(sortedJoined(tags));
}

void removeTag(DbSnippet &record, const QString &tag)
{
    const QString removed = key(tag);
    QStringList tags = split(record.tags());
    tags.removeIf([&removed](const QString &entry) { return key(entry) == removed; });
    const QString joined = sortedJoined(tags);
    if (!trimmedNonEmpty(joined)) {
        record.setTags(std::nullopt);
    } else {
        record.setTags(joined);
    }
}

void renameTag(DbSnippet &record, const QString &tag, const QString &newName)
{
    const QString renamed = key(tag);
    const QString replacement = withoutSeparator(newName);
    const QString merged = key(replacement);
    QStringList tags = split(record.tags());
    if (std::none_of(tags.cbegin(), tags.cend(),
                     [&renamed](const QString &entry) { return key(entry) == renamed; })) {
        // Without this return the new name would be added to a record that never had the old one.
        return;
    }
    // The new name may be a tag the record has already: it carries it once, as now spelled.
    tags.removeIf([&](const QString &entry) {
        const QString folded = key(entry);
        return folded == renamed || folded == merged;
    });
    // Renaming "work" to "Job" in "Work,job,zeta" drops the first two entries and appends "Job",
    // giving "Job,zeta".
    tags.append(replacement);
    record.setTags(sortedJoined(tags));
}

} // namespace quillary::DbSnippetTags
