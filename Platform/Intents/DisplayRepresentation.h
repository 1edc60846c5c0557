#pragma once

#include <QString>

#include <optional>

namespace platform {

// How a picker row shows an entity.
struct DisplayRepresentation
{
    QString title;
    std::optional<QString> subtitle;

    bool operator==(const DisplayRepresentation &) const = default;
};

} // namespace platform
