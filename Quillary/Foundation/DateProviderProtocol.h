#pragma once

#include <QDateTime>

namespace quillary {

// Where services take "now" from, so tests can hand them a fixed clock.
class DateProviderProtocol
{
public:
    virtual ~DateProviderProtocol() = default;
    virtual QDateTime currentDate() const = 0;
};

} // namespace quillary
