#pragma once

#include "Platform/Intents/EnumCase.h"

#include <QString>

#include <optional>
#include <vector>

namespace platform {

// An enumeration that intent parameters offer, with its cases in declaration order.
struct IntentEnum
{
    QString typeName;
    QString displayName;
    std::vector<EnumCase> cases;

    // The case whose raw value is the text exactly, else the one whose title equals it ignoring
    // case, else nothing.
    std::optional<EnumCase> find(const QString &text) const;
};

} // namespace platform
