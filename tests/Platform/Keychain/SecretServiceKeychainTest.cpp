#include "KeychainTestSupport.h"

#include "Platform/Keychain/SecretServiceKeychain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using keychaintest::CapturedLog;
using keychaintest::ScopedEnvironment;
using platform::SecretServiceKeychain;

namespace {

TEST(SecretServiceKeychain, WithoutASessionBusEveryOperationFailsSoonAndSaysSo)
{
    ScopedEnvironment environment;
    environment.withoutSessionBus();
    SecretServiceKeychain keychain(QStringLiteral("quillary test"), 2000);
    CapturedLog log;
    QElapsedTimer timer;
    timer.start();
    QString reason;
    EXPECT_FALSE(keychain.isReachable(&reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(keychain.get(QStringLiteral("k")), std::nullopt);
    EXPECT_FALSE(keychain.set(QStringLiteral("never logged"), QStringLiteral("k")));
    EXPECT_FALSE(keychain.remove(QStringLiteral("k")));
    EXPECT_LT(timer.elapsed(), 4 * 2000 + 1000) << "each call waits at most its bound";
    EXPECT_TRUE(log.text().contains(QStringLiteral("\"k\""))) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QStringLiteral("never logged")));
}

// A private session bus with a fresh, unlocked keyring of its own: what QtKeychain stores, the
// desktop's own tool reads, and the other way round.
TEST(SecretServiceKeychain, InteroperatesWithARealKeyringOnAPrivateBus)
{
    for (const char *tool : {"dbus-run-session", "gnome-keyring-daemon", "secret-tool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        }
    }
    QTemporaryDir home;
    const QString script = QStringLiteral(R"sh(
set -u
printf 'test-password' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
echo "set:$("$TOOL" secret-set "$SERVICE" stored-here 'sk-from quillary ä' >/dev/null; echo $?)"
echo "lookup:$(secret-tool lookup server "$SERVICE" user stored-here)"
printf 'sk-from the tool' | secret-tool store --label=probe server "$SERVICE" user stored-there type plaintext
echo "get:$("$TOOL" secret-get "$SERVICE" stored-there)"
"$TOOL" secret-set "$SERVICE" stored-here 'second value' >/dev/null
echo "overwritten:$(secret-tool lookup server "$SERVICE" user stored-here)"
echo "other:$("$TOOL" secret-get "$SERVICE other" stored-here)"
echo "choice:$("$TOOL" choice-set "$GROUP" "$SERVICE" chosen 'by choice' | head -n 1)"
echo "chosen:$(secret-tool lookup server "$SERVICE" user chosen)"
)sh");
    QProcess session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("QUILLARY_KEYCHAIN"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("TOOL"), QStringLiteral(KEYCHAIN_TOOL_PATH));
    environment.insert(QStringLiteral("SERVICE"), QStringLiteral("quillary test service"));
    environment.insert(QStringLiteral("GROUP"), home.path());
    session.setProcessEnvironment(environment);
    session.start(QStringLiteral("dbus-run-session"),
                  {QStringLiteral("--"), QStringLiteral("bash"), QStringLiteral("-c"), script});
    ASSERT_TRUE(session.waitForFinished(120000));
    const QString output = QString::fromUtf8(session.readAllStandardOutput());
    const QString errors = QString::fromUtf8(session.readAllStandardError());
    const auto line = [&output](const QString &name) {
        for (const QString &text : output.split(QLatin1Char('\n'))) {
            if (text.startsWith(name + QLatin1Char(':'))) {
                return text.mid(name.size() + 1);
            }
        }
        return QStringLiteral("<missing>");
    };
    SCOPED_TRACE(errors.toStdString());
    EXPECT_EQ(line(QStringLiteral("set")), QStringLiteral("0"));
    EXPECT_EQ(line(QStringLiteral("lookup")), QStringLiteral("sk-from quillary ä"));
    EXPECT_EQ(line(QStringLiteral("get")), QStringLiteral("sk-from the tool"));
    EXPECT_EQ(line(QStringLiteral("overwritten")), QStringLiteral("second value"));
    EXPECT_EQ(line(QStringLiteral("other")), QStringLiteral("<absent>"))
        << "another service name sees no key of this one";
    EXPECT_EQ(line(QStringLiteral("choice")), QStringLiteral("secret service"));
    EXPECT_EQ(line(QStringLiteral("chosen")), QStringLiteral("by choice"));
}

} // namespace
