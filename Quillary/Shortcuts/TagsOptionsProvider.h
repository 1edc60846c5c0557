#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quillary {

class TagsRepositoryProtocol;

// The pick list of a tag parameter: every known tag in code-point order (capitals first). In
// update mode "(Remove Tags)" comes first.
struct TagsOptionsProvider
{
    TagsRepositoryProtocol *tagsRepository = nullptr;
    bool updateMode = false;

    static const QString &removeTagsOption(); // "(Remove Tags)"
    // Compared by the code points of their canonical (NFC) forms, not by locale.
    static QStringList sortedTags(const QSet<QString> &tags);
    QStringList values() const;
    QCoro::Task<QStringList> results() const;
};

} // namespace quillary
