/*
 * Converts attribute values between what callers pass in and what SQLite holds. normalize checks a
 * value against its attribute type and brings it to one canonical form, or throws InvalidValue.
 * toStorage takes that canonical form, without checking it again, and turns it into an integer,
 * real, text or blob that fits the column declared by columnType. A change to how a type is stored
 * therefore has to be made in both toStorage and columnType. No state is kept between calls.
 */
#include "Platform/Persistence/ValueCodec.h"

#include "Platform/Persistence/PersistenceError.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Bool is not in the list, so true is rejected for integer and double attributes instead of
// becoming 1.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void reject(AttributeType type, const QVariant &value, const QString &attribute)
{
    throw PersistenceError(
        PersistenceError::Code::InvalidValue,
        QStringLiteral("attribute %1 of type %2 cannot hold a value of type %3")
            .arg(attribute, attributeTypeName(type), QString::fromLatin1(value.metaType().name())));
}

} // namespace

// Text is never parsed: the string "5" is rejected for an integer attribute. An invalid or null
// variant passes for every type and comes back as an empty variant.
QVariant ValueCodec::normalize(AttributeType type, const QVariant &value, const QString &attribute)
{
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    const int typeId = value.typeId();
    switch (type) {
    case AttributeType::Text:
        if (typeId == QMetaType::QString) {
            return value;
        }
        break;
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        if (isIntegerType(typeId)) {
            // Checked while still unsigned, because 9223372036854775808 would turn negative in
            // toLongLong and could then pass as a valid number.
            if (typeId == QMetaType::ULongLong || typeId == QMetaType::ULong) {
                if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
                    break;
                }
            }
            const qint64 number = value.toLongLong();
            // 2147483648 is rejected here but fits Integer64. Both types return a qint64.
            if (type == AttributeType::Integer32
                && (number < std::numeric_limits<qint32>::min()
                    || number > std::numeric_limits<qint32>::max())) {
                break;
            }
            return QVariant::fromValue(number);
        }
        break;
    case AttributeType::Double:
        if (typeId == QMetaType::Double || typeId == QMetaType::Float || isIntegerType(typeId)) {
            return QVariant::fromValue(value.toDouble());
        }
        break;
    case AttributeType::Boolean:
        if (typeId == QMetaType::Bool) {
            return value;
        }
        break;
    case AttributeType::Date:
        if (typeId == QMetaType::QDateTime && value.toDateTime().isValid()) {
            // Same instant in UTC, cut to milliseconds: 12:00 at +02:00 becomes 10:00 UTC.
            return QDateTime::fromMSecsSinceEpoch(value.toDateTime().toMSecsSinceEpoch(), Qt::UTC);
        }
        break;
    case AttributeType::Uuid:
        if (typeId == QMetaType::QUuid) {
            return value;
        }
        break;
    case AttributeType::Binary:
        if (typeId == QMetaType::QByteArray) {
            return value;
        }
        break;
    }
    // Every break above ends here; reject always throws, so no return follows.
    reject(type, value, attribute);
}

QVariant ValueCodec::toStorage(AttributeType type, const QVariant &normalized)
{
    if (normalized.isNull()) {
        return {};
    }
    switch (type) {
    case AttributeType::Boolean:
        return QVariant::fromValue(qint64(normalized.toBool() ? 1 : 0));
    case AttributeType::Date:
        // One second after the 1970 epoch is stored as 1000.
        return QVariant::fromValue(normalized.toDateTime().toMSecsSinceEpoch());
    case AttributeType::Uuid:
        // The 16 raw bytes, not the text form, hence the BLOB column.
        return normalized.toUuid().toRfc4122();
    default:
        return normalized;
    }
}

QString ValueCodec::columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
        return QStringLiteral("TEXT");
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean:
    case AttributeType::Date:
        return QStringLiteral("INTEGER");
    case AttributeType::Double:
        return QStringLiteral("REAL");
    case AttributeType::Uuid:
    case AttributeType::Binary:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("BLOB");
}

} // namespace platform
