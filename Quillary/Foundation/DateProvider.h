#pragma once

#include "Quillary/Foundation/DateProviderProtocol.h"

namespace quillary {

// The system clock.
class DateProvider : public DateProviderProtocol
{
public:
    // The current date and time in UTC, read afresh on every call.
    QDateTime currentDate() const override;
};

} // namespace quillary
