/*
 * Gives a migration step a narrow way to run SQL on one store, through a connection it borrows and
 * does not own, so the connection must outlive it.
 */
#include "Platform/Persistence/MigrationContext.h"

#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/SqliteConnection.h"

namespace platform {

MigrationContext::MigrationContext(SqliteConnection &connection, QString schema, int fromVersion,
                                   int toVersion)
    : m_connection(connection)
    , m_schema(std::move(schema))
    , m_fromVersion(fromVersion)
    , m_toVersion(toVersion)
{ }

QString MigrationContext::tableName(const QString &entityName) const
{
    // Schema main and entity Note give "main"."Note".
    return QStringLiteral("\"%1\".\"%2\"").arg(m_schema, entityName);
}

void MigrationContext::execute(const QString &sql, const QVariantList &parameters)
{
    // Preparing and binding sit inside the try as well, so their PersistenceErrors also surface as
    // MigrationFailed with the target version.
    try {
        SqliteStatement statement = m_connection.prepare(sql);
        statement.bindAll(parameters);
        statement.run();
    } catch (const PersistenceError &error) {
        throw PersistenceError(
            PersistenceError::Code::MigrationFailed,
            QStringLiteral("step to version %1: %2").arg(m_toVersion).arg(error.message()));
    }
}

} // namespace platform
