#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// The throwaway cloud server of one test (or benchmark) program: a PostgreSQL cluster made by
// scripts/cloud-server in a short folder under /tmp, reached over its socket there only. Started
// on first use, stopped and removed when the program ends; a watcher process removes it too when
// the program dies.
class CloudServer
{
public:
    // Nothing when no server can run here; unavailableReason() says why.
    static CloudServer *shared();
    static QString unavailableReason();
    // With CI=true a missing server fails the test instead of skipping it.
    static bool mustRun();

    QString folder() const { return m_folder; }
    // Makes the account when it is missing (and forces its status when given) and answers its
    // connection string.
    QByteArray connectionString(const QString &user, std::optional<int> status = std::nullopt);
    void setStatus(const QString &user, int status);
    // The cluster's superuser, for baselines and checks from outside the accounts.
    QByteArray superuserConnectionString() const;
    // Ends the server sessions of the account (all accounts when empty) and waits until they end.
    void dropConnections(const QString &user = QString());
    void restart();
    // Runs SQL as the cluster's superuser; answers its output, fails the test when it fails.
    QString sql(const QString &statements);
    // Runs psql as an account with the arguments and standard input; the exit code comes first.
    std::pair<int, QString> psql(const QString &user, const QStringList &arguments,
                                 const QString &input = {});
    QString scriptPath() const;

private:
    explicit CloudServer(QString folder);
    std::pair<int, QString> script(const QStringList &arguments, const QString &input = {}) const;

    QString m_folder;
};

} // namespace testsupport

// At the top of a cloud test: the shared server, or a skip (a failure under CI=true).
#define QUILLARY_CLOUD_SERVER(variable)                                                            \
    testsupport::CloudServer *variable = testsupport::CloudServer::shared();                       \
    if (!variable) {                                                                               \
        if (testsupport::CloudServer::mustRun()) {                                                 \
            FAIL() << testsupport::CloudServer::unavailableReason().toStdString();                 \
        }                                                                                          \
        GTEST_SKIP() << testsupport::CloudServer::unavailableReason().toStdString();               \
    }
