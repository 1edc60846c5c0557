#pragma once

#include <QString>

#include <optional>

namespace quillary {

// A form row that carries one value, so the add/edit screen reads and writes any row without
// knowing its class. Reading gives nothing only when the row's content cannot be given as text
// (a rich-text template whose stored form cannot be written): the caller must not save then.
class ValueTableViewCell
{
public:
    virtual ~ValueTableViewCell() = default;

    virtual std::optional<QString> value() const = 0;
    virtual void setValue(const QString &value) = 0;
};

} // namespace quillary
