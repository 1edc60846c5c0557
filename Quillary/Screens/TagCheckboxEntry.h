#pragma once

#include <QString>

namespace quillary {

// One row of the tags manager: the tag, which is also the row's identity, and its mark.
struct TagCheckboxEntry
{
    QString tag;
    bool isSelected = false;

    const QString &id() const { return tag; }
    bool operator==(const TagCheckboxEntry &) const = default;
};

} // namespace quillary
