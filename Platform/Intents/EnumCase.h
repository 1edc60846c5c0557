#pragma once

#include <QString>

namespace platform {

// One case of an app enumeration: the raw value passed around and the title people read.
struct EnumCase
{
    QString value;
    QString title;

    bool operator==(const EnumCase &) const = default;
};

} // namespace platform
