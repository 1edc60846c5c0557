#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

namespace quillary {

// The pick list of a snippet's format: the display names of every format in code-point order.
struct FormatOptionsProvider
{
    QStringList values() const;
    QCoro::Task<QStringList> results() const;
};

} // namespace quillary
