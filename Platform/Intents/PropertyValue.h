#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <variant>

namespace platform {

// The value of one entity property; std::monostate is an absent optional value.
using PropertyValue = std::variant<std::monostate, QString, QStringList, qint64, bool, QDateTime>;

} // namespace platform
