#include "Quillary/Foundation/DateProvider.h"

namespace quillary {

QDateTime DateProvider::currentDate() const
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace quillary
