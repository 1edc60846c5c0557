#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// A non-fatal error as the crash reporter takes it: a domain, a code and a dictionary of extra
// information, the way errors are bridged to the reporter's error type.
struct ErrorRecord
{
    QString domain;
    qint64 code = 0;
    QVariantMap userInfo;

    // "Error Domain=<domain> Code=<code>", followed by " UserInfo={key=value, ...}" when there is
    // extra information (keys sorted).
    QString description() const;

    // The textual form of any value: strings as they are, numbers and dates in their usual text,
    // lists as "[a, b]", dictionaries as "[key: value]".
    static QString describe(const QVariant &value);

    bool operator==(const ErrorRecord &) const = default;
};

} // namespace platform
