#pragma once

#include "Platform/Persistence/AttributeType.h"

#include <QString>
#include <QVariant>

namespace platform {

// Converts between the values callers give (QString, integers, QDateTime, QUuid, ...) and the form
// the layer stores: text, qint64, double, QByteArray. Checking happens here, once, so a value of
// the wrong type never reaches a store.
class ValueCodec
{
public:
    // The value as callers see it, in the attribute's type; null stays null. Throws InvalidValue
    // naming the attribute when the value does not fit.
    static QVariant normalize(AttributeType type, const QVariant &value, const QString &attribute);
    // A normalized value in stored form, ready to be bound.
    static QVariant toStorage(AttributeType type, const QVariant &normalized);
    static QString columnType(AttributeType type);
};

} // namespace platform
