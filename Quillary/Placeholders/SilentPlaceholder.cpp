#include "Quillary/Placeholders/SilentPlaceholder.h"

namespace quillary {

QString SilentPlaceholder::defaultValue(const QString &) const
{
    return QString();
}

void SilentPlaceholder::resolve(const QString &, PlaceholderCompletion completion) const
{
    completion(QString());
}

void SilentPlaceholder::resolve(const QString &, const PlaceholderParameters &,
                                PlaceholderCompletion completion) const
{
    completion(QString());
}

} // namespace quillary
