/*
 * Checks a keychain that talks to the desktop's Secret Service in three situations: no session
 * bus, a real keyring, and a service that holds its name but stays silent. The first test calls
 * the class in this process. The other two go through PrivateSession, which runs a bash script
 * under dbus-run-session; the script drives the helper program at KEYCHAIN_TOOL_PATH and prints
 * "name:value" lines. Such a test calls run() first and then picks single results out with line().
 * When a needed program is not installed, the test is skipped instead of failing.
 */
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
    // The second argument is the bound in milliseconds for one call; the elapsed-time check below
    // is built on it.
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
    // Four calls came before this line (isReachable, get, set, remove), so the limit is 4 * 2000 +
    // 1000 = 9000 ms, the last second being slack.
    EXPECT_LT(timer.elapsed(), 4 * 2000 + 1000) << "each call waits at most its bound";
    // set() takes the value first and the key second. The log has to name the key that failed but
    // must not hold the value, because values are secrets.
    EXPECT_TRUE(log.text().contains(QStringLiteral("\"k\""))) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QStringLiteral("never logged")));
}

// Runs a bash script under a private session bus with a fresh home of its own, and gives the
// value of each output line "name:value".
class PrivateSession
{
public:
    // Looks the tools up in the given order and stops at the first one not found, leaving its name
    // in missing for the skip message. When all are found, missing is not touched.
    static bool available(QString &missing, std::initializer_list<const char *> tools)
    {
        for (const char *tool : tools) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                missing = QString::fromLatin1(tool);
                return false;
            }
        }
        return true;
    }

    // Blocks until the script ends, then replaces output and errors. The inherited bus address and
    // QUILLARY_KEYCHAIN are removed so that the developer's own session cannot influence the
    // result, and the home and data folders point into the temporary directory so that the user's
    // real keyring is not written to.
    void run(const QString &script)
    {
        QProcess session;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("QUILLARY_KEYCHAIN"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QStringLiteral("TOOL"), QStringLiteral(KEYCHAIN_TOOL_PATH));
        environment.insert(QStringLiteral("SERVICE"), QStringLiteral("quillary test service"));
        // The group folder is the temporary home itself, which is why the first script looks for
        // keychain.json directly under $GROUP.
        environment.insert(QStringLiteral("GROUP"), home.path());
        session.setProcessEnvironment(environment);
        // With "set -u" a misspelt variable ends the script with an error instead of expanding to
        // nothing.
        session.start(QStringLiteral("dbus-run-session"),
                      {QStringLiteral("--"), QStringLiteral("bash"), QStringLiteral("-c"),
                       QStringLiteral("set -u\n") + script});
        EXPECT_TRUE(session.waitForFinished(120000));
        output = QString::fromUtf8(session.readAllStandardOutput());
        errors = QString::fromUtf8(session.readAllStandardError());
    }

    // Gives what follows the first "name:" at the start of a line, so "set:0" yields "0" for
    // "set". A line that was not printed gives "<missing>", which differs from a line printed with
    // an empty value.
    QString line(const QString &name) const
    {
        for (const QString &text : output.split(QLatin1Char('\n'))) {
            if (text.startsWith(name + QLatin1Char(':'))) {
                return text.mid(name.size() + 1);
            }
        }
        return QStringLiteral("<missing>");
    }

    QTemporaryDir home;
    QString output;
    QString errors;
};

// A fresh, unlocked keyring on a private bus: what QtKeychain stores, the desktop's own tool reads,
// and the other way round.
TEST(SecretServiceKeychain, InteroperatesWithARealKeyringOnAPrivateBus)
{
    QString missing;
    if (!PrivateSession::available(missing,
                                   {"dbus-run-session", "gnome-keyring-daemon", "secret-tool"})) {
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/setup installs it)";
    }
    PrivateSession session;
    // The daemon has to be unlocked before the first store. The "set" line drops the tool's output
    // and prints only its exit status, so "0" means success. Each direction is then checked with
    // the other program: stored by the helper and read by secret-tool, and the reverse.
    session.run(QStringLiteral(R"sh(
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
echo "file:$(test -e "$GROUP/keychain.json" && echo exists || echo none)"
)sh"));
    SCOPED_TRACE(session.errors.toStdString());
    EXPECT_EQ(session.line(QStringLiteral("set")), QStringLiteral("0"));
    EXPECT_EQ(session.line(QStringLiteral("lookup")), QStringLiteral("sk-from quillary ä"));
    EXPECT_EQ(session.line(QStringLiteral("get")), QStringLiteral("sk-from the tool"));
    EXPECT_EQ(session.line(QStringLiteral("overwritten")), QStringLiteral("second value"));
    EXPECT_EQ(session.line(QStringLiteral("other")), QStringLiteral("<absent>"))
        << "another service name sees no key of this one";
    EXPECT_EQ(session.line(QStringLiteral("choice")), QStringLiteral("secret service"));
    EXPECT_EQ(session.line(QStringLiteral("chosen")), QStringLiteral("by choice"));
    EXPECT_EQ(session.line(QStringLiteral("file")), QStringLiteral("none"))
        << "with a Secret Service no key goes to the file";
}

// A Secret Service that owns its name but never answers (a hung daemon) counts as none once the
// bound has passed: the first program chooses the file, and no call waits much longer.
TEST(SecretServiceKeychain, AServiceThatNeverAnswersCountsAsNoneAfterTheBound)
{
    QString missing;
    if (!PrivateSession::available(missing, {"dbus-run-session"})) {
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/setup installs it)";
    }
    PrivateSession session;
    // The loop polls at most 200 times with 0.05 s pauses, about 10 s, until the background
    // service has printed "ready". Without this wait the choice could be made before the service
    // owns its name, and the test would then measure an absent service instead of a silent one.
    session.run(QStringLiteral(R"sh(
"$TOOL" silent-secret-service > "$HOME/silent.out" &
for i in $(seq 200); do grep -q ready "$HOME/silent.out" 2>/dev/null && break; sleep 0.05; done
echo "silent:$(cat "$HOME/silent.out")"
start=$(date +%s%N)
echo "choice:$("$TOOL" choice-set "$GROUP" "$SERVICE" k 'to the file' | head -n 1)"
echo "ms:$(( ($(date +%s%N) - start) / 1000000 ))"
echo "again:$("$TOOL" choice-get "$GROUP" "$SERVICE" k | tr '\n' ' ')"
kill %1
)sh"));
    SCOPED_TRACE(session.errors.toStdString());
    EXPECT_EQ(session.line(QStringLiteral("silent")), QStringLiteral("ready"));
    EXPECT_EQ(session.line(QStringLiteral("choice")), QStringLiteral("file"));
    EXPECT_LT(session.line(QStringLiteral("ms")).toInt(), 2000 + 3000)
        << "the probe waited about its bound of 2 s";
    // tr turns the line breaks after "file" and "to the file" into spaces, which explains the
    // space at the end of the expected text.
    EXPECT_EQ(session.line(QStringLiteral("again")), QStringLiteral("file to the file "))
        << "the recorded choice is not probed again";
}

} // namespace
