// The second process of the key-store tests. Commands:
//   secret-set <service> <key> <value>     secret-get <service> <key>     secret-probe <service>
//   file-fill <path> <prefix> <count>      (sets <prefix>0 … <prefix>N-1, each to its own name)
//   choice-set <group dir> <service> <key> <value>     choice-get <group dir> <service> <key>
//   silent-secret-service   (owns the Secret Service's bus name and never answers; prints "ready")
// A get prints the value, or "<absent>"; choice-* print the store's name first on its own line.
// The exit status is 0 when the operation succeeded.
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Keychain/FileKeychain.h"
#include "Platform/Keychain/KeychainChoice.h"
#include "Platform/Keychain/SecretServiceKeychain.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDir>

#include <cstdio>

namespace {

int printValue(const std::optional<QString> &value)
{
    std::fputs(value ? value->toUtf8().constData() : "<absent>", stdout);
    std::fputs("\n", stdout);
    return 0;
}

std::shared_ptr<platform::Keychain> openChoice(const QString &groupDir, const QString &service)
{
    platform::KeychainChoice::Options options;
    options.groupDirectory = groupDir;
    options.suite
        = platform::UserDefaults::atPath(QDir(groupDir).filePath(QStringLiteral("suite.json")));
    options.serviceName = service;
    options.timeoutMs = 2000;
    auto keychain = platform::KeychainChoice::open(options);
    std::fputs((keychain->backendName() + QLatin1Char('\n')).toUtf8().constData(), stdout);
    return keychain;
}

// Takes every call and answers none, as a hung keyring daemon would.
class SilentObject : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

int silentSecretService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    static SilentObject object;
    if (!bus.registerVirtualObject(QStringLiteral("/"), &object, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fputs("cannot own the Secret Service's name\n", stderr);
        return 1;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QLatin1String("secret-set") && args.size() == 4) {
        return platform::SecretServiceKeychain(args[1]).set(args[3], args[2]) ? 0 : 1;
    }
    if (command == QLatin1String("secret-get") && args.size() == 3) {
        return printValue(platform::SecretServiceKeychain(args[1]).get(args[2]));
    }
    if (command == QLatin1String("secret-probe") && args.size() == 2) {
        QString reason;
        const bool reachable = platform::SecretServiceKeychain(args[1], 2000).isReachable(&reason);
        std::fputs((reachable ? QStringLiteral("reachable\n") : reason + QLatin1Char('\n'))
                       .toUtf8()
                       .constData(),
                   stdout);
        return reachable ? 0 : 1;
    }
    if (command == QLatin1String("file-fill") && args.size() == 4) {
        platform::FileKeychain keychain(args[1]);
        for (int index = 0; index < args[3].toInt(); ++index) {
            const QString key = args[2] + QString::number(index);
            if (!keychain.set(key, key)) {
                return 1;
            }
        }
        return 0;
    }
    if (command == QLatin1String("choice-set") && args.size() == 5) {
        return openChoice(args[1], args[2])->set(args[4], args[3]) ? 0 : 1;
    }
    if (command == QLatin1String("choice-get") && args.size() == 4) {
        return printValue(openChoice(args[1], args[2])->get(args[3]));
    }
    if (command == QLatin1String("silent-secret-service")) {
        return silentSecretService();
    }
    std::fputs("usage: see the head of KeychainTool.cpp\n", stderr);
    return 2;
}
