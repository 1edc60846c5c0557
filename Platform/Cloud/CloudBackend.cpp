#include "Platform/Cloud/CloudBackend.h"

#include <QThread>

namespace platform {

CloudBackend::CloudBackend(QByteArray connectionString)
    : m_connectionString(std::move(connectionString))
{
    m_threads.setMaxThreadCount(4);
    m_threads.setExpiryTimeout(30000);
}

CloudBackend::~CloudBackend()
{
    m_threads.waitForDone();
}

std::unique_ptr<PgConnection> CloudBackend::acquire()
{
    {
        std::lock_guard lock(m_mutex);
        while (!m_idle.empty()) {
            std::unique_ptr<PgConnection> connection = std::move(m_idle.back());
            m_idle.pop_back();
            if (connection->isAlive()) {
                return connection;
            }
        }
    }
    auto connection = std::make_unique<PgConnection>(m_connectionString);
    try {
        const PgResult version = connection->exec("SELECT cloud.schema_version()");
        const qint64 found = version.integer(0, 0);
        if (found != schemaVersion) {
            throw CloudError(
                CloudError::Code::incompatibleVersion,
                QStringLiteral("the cloud server's schema is version %1; this client speaks %2")
                    .arg(found)
                    .arg(schemaVersion));
        }
        // The statements of this client are shaped so that one plan serves every value (a zone
        // is an equality, a cursor an index condition): plan each once per connection rather
        // than for every page and every save.
        connection->exec("SET plan_cache_mode = force_generic_plan");
    } catch (const CloudError &error) {
        if (error.code() == CloudError::Code::permissionFailure) {
            CloudError noAccount(CloudError::Code::accountUnavailable,
                                 QStringLiteral("this login is no cloud account"),
                                 error.sqlState());
            noAccount.accountStatus = AccountStatus::noAccount;
            throw noAccount;
        }
        if (error.code() == CloudError::Code::internalError) {
            throw CloudError(CloudError::Code::incompatibleVersion,
                             QStringLiteral("the server holds no cloud database: ")
                                 + error.message(),
                             error.sqlState());
        }
        throw;
    }
    return connection;
}

void CloudBackend::release(std::unique_ptr<PgConnection> connection)
{
    std::lock_guard lock(m_mutex);
    if (m_idle.size() < 4) {
        m_idle.push_back(std::move(connection));
    }
}

bool CloudBackend::shouldRetry(const CloudError &error, bool lost, Access access)
{
    const QString state = error.sqlState();
    if (state == QLatin1String("40P01") || state == QLatin1String("40001")) {
        return true;
    }
    if (state.startsWith(QLatin1String("57P"))) {
        return true;
    }
    return lost && access == Access::read;
}

void CloudBackend::pause(int attempt)
{
    QThread::msleep(20 * (1 << attempt));
}

} // namespace platform
