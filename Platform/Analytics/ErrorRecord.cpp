/*
 * Turns an error and its extra information into one line of text. description() writes the outer
 * frame and hands each value to describe(), which calls itself for nested lists and dictionaries.
 */
#include "Platform/Analytics/ErrorRecord.h"

#include <QDateTime>
#include <QStringList>

namespace platform {

QString ErrorRecord::description() const
{
    // Domain "Net", code 5 and extra information b = true, a = [1, 2] give "Error Domain=Net
    // Code=5 UserInfo={a=[1, 2], b=true}".
    QString text = QStringLiteral("Error Domain=%1 Code=%2").arg(domain).arg(code);
    if (!userInfo.isEmpty()) {
        QStringList pairs;
        for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it) {
            pairs << it.key() + QLatin1Char('=') + describe(it.value());
        }
        text += QStringLiteral(" UserInfo={") + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    return text;
}

QString ErrorRecord::describe(const QVariant &value)
{
    switch (value.typeId()) {
    // An invalid QVariant, one that holds no value.
    case QMetaType::UnknownType:
        return QStringLiteral("nil");
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList items;
        for (const QVariant &item : value.toList()) {
            items << describe(item);
        }
        // An empty list and an empty dictionary both come out as "[]".
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList pairs;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            pairs << it.key() + QStringLiteral(": ") + describe(it.value());
        }
        return QLatin1Char('[') + pairs.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QDateTime:
        // Converted to UTC first, so the text does not depend on the time zone the value was made
        // in.
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        break;
    }
    if (value.canConvert<QString>()) {
        return value.toString();
    }
    // A type without a string form is shown by its name: a QPoint gives "QPoint".
    return QString::fromLatin1(value.typeName());
}

} // namespace platform
