#include "Platform/Keychain/KeychainLog.h"

#include <QRegularExpression>

namespace platform {

const SystemLog &keychainLog()
{
    // The messages hold no values; the file errors they pass on name paths in the user's home.
    static const SystemLog instance(
        QStringLiteral("keychain"), QStringLiteral("keychain"), [](const QString &message) {
            static const QRegularExpression path(QStringLiteral("(?<![\\w.])/[^\\s\"]*"));
            return QString(message).replace(path, QStringLiteral("<PATH>"));
        });
    return instance;
}

} // namespace platform
