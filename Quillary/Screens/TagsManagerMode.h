#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quillary {

// What the tags manager is opened for: picking the tags of the snippet being edited (handed back
// when the screen goes away), or managing the library's tags.
struct TagsManagerMode
{
    enum class Kind { selectTags, manage };
    using Completion = std::function<void(const QStringList &selectedTags)>;

    static TagsManagerMode selectTags(QStringList initialTags, Completion completion)
    {
        return {Kind::selectTags, std::move(initialTags), std::move(completion)};
    }
    static TagsManagerMode manage() { return {Kind::manage, {}, {}}; }

    bool isSelection() const { return kind == Kind::selectTags; }

    Kind kind = Kind::manage;
    // Selection mode: the tags chosen at the start, also ones the library does not know.
    QStringList initialTags;
    // Selection mode: called with the chosen tags, in no defined order.
    Completion completion;
};

} // namespace quillary
