/*
 * Runs one PostgreSQL cluster for the whole test program by calling a bash script with a
 * subcommand and the cluster's folder. The first call of shared() makes the folder, arranges its
 * removal and starts the cluster; later calls get the same pointer, even when it is null. Work on
 * the cluster goes through script(), which returns an exit code with the output. psql() hands that
 * pair to its caller, while the account, SQL and restart methods pass it to checked(), which
 * throws on a non-zero code.
 */
#include "tests/support/CloudServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

namespace testsupport {

namespace {

QString &failure()
{
    static QString reason;
    return reason;
}

// Each single quote closes the quoted text, adds an escaped quote and opens it again: it's becomes
// 'it'\''s', which the shell reads as one word.
QString shellQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString sourceScript()
{
    return QStringLiteral(QUILLARY_FIXTURE_SOURCE_DIR "/scripts/cloud-server");
}

// shared() calls this before std::atexit(), so the string is destroyed only after removeAtExit()
// has run.
QString &removalCommand()
{
    static QString command;
    return command;
}

void removeAtExit()
{
    if (!removalCommand().isEmpty()) {
        const QByteArray command = removalCommand().toLocal8Bit();
        [[maybe_unused]] const int ignored = std::system(command.constData());
    }
}

} // namespace

CloudServer::CloudServer(QString folder)
    : m_folder(std::move(folder))
{ }

bool CloudServer::mustRun()
{
    // Only the exact text true counts; CI=1 does not.
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

QString CloudServer::unavailableReason()
{
    return QStringLiteral("no cloud server: ") + failure();
}

QString CloudServer::scriptPath() const
{
    return sourceScript();
}

CloudServer *CloudServer::shared()
{
    static CloudServer *server = []() -> CloudServer * {
        // Kept short because the path of a Unix socket is limited to about a hundred bytes.
        char pattern[] = "/tmp/qcXXXXXX";
        if (!::mkdtemp(pattern)) {
            failure() = QStringLiteral("cannot make a folder in /tmp");
            return nullptr;
        }
        const QString folder = QString::fromLocal8Bit(pattern);
        // Stopped and removed when the program ends, and by a watcher when it dies first.
        removalCommand() = QStringLiteral("bash %1 stop %2 >/dev/null 2>&1; rm -rf %2")
                               .arg(shellQuote(sourceScript()), shellQuote(folder));
        // Registered before the start, so the folder of a failed start is removed too.
        std::atexit(removeAtExit);
        // kill -0 sends no signal and only tests that the process exists. The loop also ends after
        // a normal exit, so the removal command must bear running twice.
        const QString watcher = QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; %2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(removalCommand());
        // A session of its own keeps the watcher alive when a signal ends the test's process
        // group, and the redirections keep it from holding the test's output pipes open.
        QProcess::startDetached(QStringLiteral("setsid"),
                                {QStringLiteral("sh"), QStringLiteral("-c"),
                                 watcher + QStringLiteral(" </dev/null >/dev/null 2>&1")});
        auto *made = new CloudServer(folder);
        const auto [code, output] = made->script({QStringLiteral("start"), folder});
        if (code != 0) {
            failure() = output.trimmed();
            delete made;
            return nullptr;
        }
        return made;
    }();
    return server;
}

std::pair<int, QString> CloudServer::script(const QStringList &arguments,
                                            const QString &input) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLARY_CLOUD_FAST"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), QStringList {sourceScript()} + arguments);
    if (!process.waitForStarted(10000)) {
        return {-1, QStringLiteral("bash did not start")};
    }
    if (!input.isEmpty()) {
        process.write(input.toUtf8());
    }
    // Sends end of file once the input is written; a command that reads standard input to its end
    // would otherwise wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return {-1,
                QStringLiteral("scripts/cloud-server %1 took too long").arg(arguments.value(0))};
    }
    // After a crash exitCode() means nothing, so -1 stands for it, as for a failed start or a
    // timeout.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

static QString checked(const std::pair<int, QString> &result, const QString &what)
{
    if (result.first != 0) {
        throw std::runtime_error(
            (what + QStringLiteral(" failed: ") + result.second).toStdString());
    }
    return result.second;
}

QByteArray CloudServer::connectionString(const QString &user, std::optional<int> status)
{
    QStringList arguments {QStringLiteral("user"), m_folder, user};
    if (status) {
        arguments << QString::number(*status);
    }
    return checked(script(arguments), QStringLiteral("making the account ") + user)
        .trimmed()
        .toUtf8();
}

QByteArray CloudServer::superuserConnectionString() const
{
    // libpq takes a host that begins with a slash as the folder of the socket. Both %1 become the
    // folder, so /tmp/qcAb12Cd gives passfile=/tmp/qcAb12Cd/pgpass.
    return QStringLiteral("host=%1 dbname=quillary user=postgres passfile=%1/pgpass")
        .arg(m_folder)
        .toUtf8();
}

void CloudServer::setStatus(const QString &user, int status)
{
    connectionString(user, status);
}

void CloudServer::dropConnections(const QString &user)
{
    checked(script({QStringLiteral("kick"), m_folder, user}), QStringLiteral("ending connections"));
}

void CloudServer::restart()
{
    checked(script({QStringLiteral("restart"), m_folder}), QStringLiteral("restarting the server"));
}

QString CloudServer::sql(const QString &statements)
{
    return checked(script({QStringLiteral("sql"), m_folder}, statements), QStringLiteral("SQL"));
}

std::pair<int, QString> CloudServer::psql(const QString &user, const QStringList &arguments,
                                          const QString &input)
{
    return script(QStringList {QStringLiteral("psql"), m_folder, user} + arguments, input);
}

} // namespace testsupport
