#pragma once

#include <QString>
#include <QVariant>

namespace platform {

class SqliteConnection;

// What a migration step may do to one store while it is being upgraded: run SQL in the upgrade's
// transaction. Table names must come from tableName(); values go in as bound parameters.
class MigrationContext
{
public:
    MigrationContext(SqliteConnection &connection, QString schema, int fromVersion, int toVersion);

    int fromVersion() const { return m_fromVersion; }
    int toVersion() const { return m_toVersion; }
    // The quoted, schema-qualified table of an entity, ready to be put into SQL.
    QString tableName(const QString &entityName) const;
    // Runs one statement with bound parameters; throws MigrationFailed on an SQLite error.
    void execute(const QString &sql, const QVariantList &parameters = {});

private:
    SqliteConnection &m_connection;
    QString m_schema;
    int m_fromVersion;
    int m_toVersion;
};

} // namespace platform
