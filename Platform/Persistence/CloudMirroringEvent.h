#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {

// An event of the cloud mirroring, posted by the cloud layer through the container.
struct CloudMirroringEvent
{
    enum class Type { Setup, Import, Export };

    Type type = Type::Setup;
    QString storeName;
    QDateTime startDate;
    std::optional<QDateTime> endDate; // none while the event runs
    bool succeeded = false;
    QString errorMessage;
};

} // namespace platform
