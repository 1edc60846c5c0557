/*
 * Keeps the objects of a model in one or more SQLite files, attached to one in-memory connection,
 * so a single statement can read across them. load() checks the files, attaches them and makes or
 * upgrades their tables; the data calls throw until it has succeeded. Reads turn a FetchRequest
 * into one compound SELECT over the chosen stores. Writes run through writeTransaction(), which
 * gathers the changed rows per store and records them as history in the same transaction. The
 * store index ties it together: the same number selects the description, the attached schema and
 * the entry in m_stores, all used under m_mutex.
 */
#include "Platform/Persistence/StoreCoordinator.h"

#include "Platform/Persistence/MigrationContext.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/SqliteConnection.h"
#include "Platform/Persistence/ValueCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

namespace platform {

namespace {

using Code = PersistenceError::Code;

// Names of the layer's own tables, which ensureSchema() makes beside the entity tables.
// inspectSchema() recognises a store by this one and kMetadata, so renaming either would make
// existing stores look like files of another program.
const QString kTransactions = QStringLiteral("_history_transaction");
const QString kMetadata = QStringLiteral("_metadata");
const QString kBookkeeping = QStringLiteral("_bookkeeping");
// Kind and key of the bookkeeping row in which purgeStore() notes the newest timestamp it has
// deleted; historyPurgedThrough() reads it back.
const QString kHistoryKind = QStringLiteral("_history");
const QString kPurgedThrough = QStringLiteral("purgedThrough");
constexpr qint64 kTimestampStep = 1000; // one millisecond, in microseconds
// Above this number of cached statements save() empties the whole cache. UPDATE texts differ with
// the set of changed attributes, so the cache could otherwise keep growing.
constexpr qsizetype kStatementCacheLimit = 256;

// Adds the outer quotes and nothing else, so the identifier must not contain a double quote
// itself. Quoting lets a name that is also an SQL keyword serve as a table or column.
QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// Wall-clock time since the epoch. It can step backwards when the system clock is set, which is
// why writeHistory() also looks at the newest stored timestamp.
qint64 nowMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Extended result codes keep the primary code in their low byte, so the mask folds the variants
// together: SQLITE_READONLY_DIRECTORY is 1544, and 1544 & 0xff is 8, SQLITE_READONLY. Codes
// without a case of their own, busy and I/O errors among them, become OpenFailed.
Code codeForSqlite(int extendedCode)
{
    switch (extendedCode & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Code::NotADatabase;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Code::ReadOnly;
    default:
        return Code::OpenFailed;
    }
}

// The columns come in the order of entity.attributes(). fetchRows(), readRow() and the INSERT in
// save() match values to columns by that position, so the order must stay the same here and there.
QString columnList(const EntityDescription &entity)
{
    QStringList columns;
    for (const AttributeDescription &attribute : entity.attributes()) {
        columns.append(quoted(attribute.name));
    }
    return columns.join(QStringLiteral(", "));
}

} // namespace

// Touches no file; the descriptions are checked and opened by load().
StoreCoordinator::StoreCoordinator(ManagedObjectModel model,
                                   std::vector<StoreDescription> descriptions)
    : m_model(std::move(model))
    , m_descriptions(std::move(descriptions))
{ }

StoreCoordinator::~StoreCoordinator() = default;

bool StoreCoordinator::isLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_connection != nullptr;
}

// Reads m_connection without locking, so the caller must hold m_mutex already. A connection that
// exists is the sign of a loaded coordinator.
void StoreCoordinator::requireLoaded() const
{
    if (!m_connection) {
        throw PersistenceError(Code::StoresNotLoaded, QStringLiteral("the stores are not loaded"));
    }
}

// The listener is called on the committing thread after COMMIT, while m_mutex is still held. It
// should hand work on rather than wait for another thread that may need the coordinator. An empty
// function turns the notice off.
void StoreCoordinator::setCommitListener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_commitListener = std::move(listener);
}

// The name a store's file is attached under: index 0 gives s0, index 1 gives s1. It follows the
// position in m_descriptions, so it holds for this connection and is not stored in the file.
QString StoreCoordinator::schema(int storeIndex) const
{
    return QStringLiteral("s%1").arg(storeIndex);
}

// The full name of a table for use in SQL text: store 1 and entity Note give "s1"."Note". Without
// the schema SQLite would take the first attached store that has a table of that name.
QString StoreCoordinator::table(int storeIndex, const QString &entity) const
{
    return quoted(schema(storeIndex)) + QLatin1Char('.') + quoted(entity);
}

// Gives -1 when no loaded store has the name; callers must test for that before using the result
// as an index.
int StoreCoordinator::storeIndexByName(const QString &name) const
{
    for (int i = 0; i < int(m_stores.size()); ++i) {
        if (m_stores[size_t(i)].name() == name) {
            return i;
        }
    }
    return -1;
}

// Object ids carry the store's identifier, not its index, so they stay valid when the stores are
// listed in another order. Gives -1 for an identifier that belongs to no loaded store.
int StoreCoordinator::storeIndexByIdentifier(const QString &identifier) const
{
    for (int i = 0; i < int(m_stores.size()); ++i) {
        if (m_stores[size_t(i)].identifier == identifier) {
            return i;
        }
    }
    return -1;
}

// Does nothing when the stores are loaded already. After a failure the coordinator is back in its
// unloaded state, so load() can be called again.
void StoreCoordinator::load()
{
    std::lock_guard lock(m_mutex);
    if (m_connection) {
        return;
    }
    if (m_descriptions.empty()) {
        throw PersistenceError(Code::OpenFailed,
                               QStringLiteral("a container needs at least one store"));
    }
    // Names must be unique because storeIndexByName() returns the first match; a second store of
    // the same name could not be reached through a request.
    QSet<QString> names;
    for (const StoreDescription &description : m_descriptions) {
        if (description.name.isEmpty() || names.contains(description.name)) {
            throw PersistenceError(Code::OpenFailed,
                                   QStringLiteral("store names must be unique and not empty"));
        }
        names.insert(description.name);
    }
    // Attached files take the connection's flags: SQLite itself refuses a store path that
    // became a link after it was inspected.
    m_connection = std::make_unique<SqliteConnection>(
        QStringLiteral(":memory:"),
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW);
    // The stores share one connection and so one timeout. The longest wish wins: stores asking for
    // 500 ms and 2000 ms both get 2000 ms.
    m_busyTimeout = std::chrono::milliseconds {0};
    for (const StoreDescription &description : m_descriptions) {
        m_busyTimeout = std::max(m_busyTimeout, description.busyTimeout);
    }
    m_connection->setBusyTimeout(m_busyTimeout);
    try {
        // Two passes on purpose. Each file is attached and inspected before tables are made or
        // migrated in the first of them, so a foreign or newer store in the list stops the load
        // while the others still have their old schema.
        for (int i = 0; i < int(m_descriptions.size()); ++i) {
            openStore(i);
        }
        // ensureSchema() appends to m_stores, so it must run in index order; otherwise m_stores[i]
        // would not be the store attached as s<i>.
        for (int i = 0; i < int(m_descriptions.size()); ++i) {
            ensureSchema(i);
        }
    } catch (...) {
        close();
        throw;
    }
    // Runs last because it needs m_stores filled. It swallows its own persistence errors, so a
    // failed purge does not fail the load.
    purgeOldHistoryIfUnlocked();
}

// Takes no lock; load() calls it with m_mutex held. Dropping the connection detaches the stores
// and also marks the coordinator as not loaded.
void StoreCoordinator::close()
{
    m_connection.reset();
    m_stores.clear();
}

namespace {

// Folders made for a store are private to the user: the files in them hold the library.
bool makePrivateFolder(const QString &folder)
{
    // A folder that exists is taken as it is, its permissions unchanged; the private mode goes to
    // new folders only.
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    // Works upwards first, then creates on the way back: for /a/b/c with only /a present it makes
    // /a/b and then /a/b/c. At the root the parent equals the folder itself, which ends the
    // recursion.
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makePrivateFolder(parent)) {
        return false;
    }
    // EEXIST is no failure, since another process may have made the folder in between. The second
    // isDir() then tells a folder from a file of that name.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST
        ? QFileInfo(folder).isDir()
        : false;
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor when it goes.
struct FileDescriptor
{
    // Negative means nothing to close. Because the destructor closes the rest, the early returns
    // and throws in prepareFile() need no clean-up of their own.
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Store is the database file, which is created when missing and must carry SQLite's header.
// Companion is one of the files SQLite keeps beside it: it may be missing, and its content is not
// looked at.
enum class FileUse { Store, Companion };

// What is at a store's path, or at the path of one of SQLite's files next to it, must be a
// regular file of this user. Anything else (a link, also a dangling one; a FIFO; a device; a file
// of another user) is refused before SQLite opens it, so nothing is written through it. A file
// of ours that others may read is made private. A store file that is missing is created, private
// from the start; SQLite gives its journal and shared-memory files the store file's mode.
void prepareFile(const QString &path, FileUse use)
{
    const QByteArray native = QFile::encodeName(path);
    // The second attempt is for a file that appears between the failed open and the creation. It
    // is then inspected like one that was there from the start.
    for (int attempt = 0; attempt < 2; ++attempt) {
        FileDescriptor file;
        // O_NOFOLLOW makes a link fail with ELOOP instead of opening its target, and O_NONBLOCK
        // keeps a FIFO without a writer from blocking the open. The descriptor is read-only
        // because this function just inspects.
        file.fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file.fd < 0 && errno == ENOENT) {
            if (use == FileUse::Companion) {
                return;
            }
            // O_EXCL makes the creation fail when the name exists, so a file that gets past this
            // line is new and has had mode 0600 or tighter from its first moment. It stays empty,
            // which SQLite accepts as a new database.
            FileDescriptor created;
            created.fd = ::open(native.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (created.fd >= 0) {
                return;
            }
            if (errno == EEXIST) {
                continue; // made meanwhile by another process, or a dangling link: look again
            }
            throw PersistenceError(
                Code::OpenFailed,
                QStringLiteral("cannot create %1: %2").arg(path, systemMessage(errno)));
        }
        if (file.fd < 0) {
            if (errno == ELOOP) {
                throw PersistenceError(
                    Code::UnsafeFile,
                    QStringLiteral("%1 is a symbolic link; a store file is never opened "
                                   "through a link")
                        .arg(path));
            }
            if (errno == EACCES) {
                throw PersistenceError(
                    Code::ReadOnly,
                    QStringLiteral("cannot read %1: %2").arg(path, systemMessage(errno)));
            }
            throw PersistenceError(
                Code::OpenFailed,
                QStringLiteral("cannot open %1: %2").arg(path, systemMessage(errno)));
        }
        struct stat info
        { };
        // Asks the open descriptor, not the path, so the type, owner and size belong to the file
        // that was opened even if the name is replaced meanwhile.
        if (::fstat(file.fd, &info) != 0) {
            throw PersistenceError(
                Code::OpenFailed,
                QStringLiteral("cannot inspect %1: %2").arg(path, systemMessage(errno)));
        }
        if (!S_ISREG(info.st_mode)) {
            throw PersistenceError(Code::UnsafeFile,
                                   QStringLiteral("%1 is not a regular file").arg(path));
        }
        if (info.st_uid != ::geteuid()) {
            throw PersistenceError(
                Code::UnsafeFile,
                QStringLiteral("%1 belongs to another user (uid %2); a store file must be the "
                               "user's own")
                    .arg(path)
                    .arg(info.st_uid));
        }
        // An empty file passes without the header check: it is a store just created here, or by
        // another process that has not written to it yet.
        if (use == FileUse::Store && info.st_size > 0) {
            // An existing, non-empty file must start with SQLite's header before anything
            // opens it, so a foreign file is reported and never touched.
            static const QByteArray header("SQLite format 3\0", 16);
            QByteArray start(16, '\0');
            // The length is given as 16 because the header ends in a NUL byte, which a plain
            // string comparison would leave out. A file shorter than 16 bytes gives a short read
            // and is refused as well.
            const ssize_t read = ::pread(file.fd, start.data(), 16, 0);
            if (read != 16 || start != header) {
                throw PersistenceError(Code::NotADatabase,
                                       QStringLiteral("%1 is not an SQLite database").arg(path));
            }
        }
        // The permission bits count, not only access(): a file marked read-only stays untouched
        // even for a user who could override the mark.
        if (!(info.st_mode & S_IWUSR) || ::access(native.constData(), W_OK) != 0) {
            throw PersistenceError(Code::ReadOnly,
                                   QStringLiteral("the store file %1 is read-only").arg(path));
        }
        // Drops the bits for group and others and keeps the owner's: 0644 & 077 is 044, so the
        // mode becomes 0644 & 0700, that is 0600. A file that is private already is not changed.
        if ((info.st_mode & 077) != 0 && ::fchmod(file.fd, info.st_mode & 0700) != 0) {
            throw PersistenceError(Code::OpenFailed,
                                   QStringLiteral("cannot make %1 private to the user: %2")
                                       .arg(path, systemMessage(errno)));
        }
        return;
    }
    throw PersistenceError(Code::UnsafeFile,
                           QStringLiteral("%1 is a dangling symbolic link; a store file is never "
                                          "created through a link")
                               .arg(path));
}

} // namespace

// Brings one file from its path to an attached schema in WAL mode. The order matters: folder, file
// checks, ATTACH, inspection, and only then the first write. Tables are left to ensureSchema().
void StoreCoordinator::openStore(int index)
{
    const StoreDescription &description = m_descriptions[size_t(index)];
    const QString path = QFileInfo(description.filePath).absoluteFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder)) {
        throw PersistenceError(Code::CannotCreateFolder,
                               QStringLiteral("cannot create the folder %1 of store %2")
                                   .arg(folder, description.name));
    }
    // Both tests are needed: isWritable() asks what this process may do, while the owner bit
    // respects a folder marked read-only even when the process could override the mark.
    const QFileInfo folderInfo(folder);
    const bool folderWritable
        = folderInfo.isWritable() && (folderInfo.permissions() & QFileDevice::WriteOwner);
    // exists() follows links and is false for a dangling one, hence the separate link test. A
    // missing file in a read-only folder is skipped, so the folder is reported below instead of a
    // failed creation. An existing file is checked first, so its own problem is named before the
    // folder's.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink() || folderWritable) {
        prepareFile(path, FileUse::Store);
    }
    if (!folderWritable) {
        // WAL mode keeps two files next to the store; without them no process could write.
        throw PersistenceError(
            Code::ReadOnly,
            QStringLiteral("the folder %1 of store %2 is read-only").arg(folder, description.name));
    }
    // Done before ATTACH, because SQLite may open these files as soon as it uses the database.
    // Missing ones are fine; SQLite makes them when needed.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        prepareFile(path + QLatin1String(suffix), FileUse::Companion);
    }
    try {
        // The path is bound as a parameter, so it may hold quotes or other special characters.
        SqliteStatement attach = m_connection->prepare(QStringLiteral("ATTACH DATABASE ? AS ")
                                                       + quoted(schema(index)));
        attach.bindText(1, description.filePath);
        attach.run();
    } catch (const PersistenceError &error) {
        throw PersistenceError(codeForSqlite(m_connection->lastErrorCode()),
                               QStringLiteral("%1: %2").arg(description.filePath, error.message()));
    }
    // Before anything is written to it, not even the switch to WAL: a file of another program
    // or of a newer model is refused as it is.
    inspectSchema(index);
    try {
        // FetchFailed marks a plain SQLite error, which is mapped to a code and given the file's
        // path below. Errors with a more telling code, such as the OpenFailed of switchToWal(),
        // pass through unchanged.
        switchToWal(index);
        // WAL mode is remembered in the file, but synchronous belongs to the connection, so it is
        // set at each opening. With FULL, SQLite syncs the log at each commit, so a reported
        // commit should survive a power failure.
        m_connection->execute(QStringLiteral("PRAGMA ") + quoted(schema(index))
                              + QStringLiteral(".synchronous=FULL"));
    } catch (const PersistenceError &error) {
        if (error.code() != Code::FetchFailed) {
            throw;
        }
        throw PersistenceError(codeForSqlite(m_connection->lastErrorCode()),
                               QStringLiteral("%1: %2").arg(description.filePath, error.message()));
    }
}

void StoreCoordinator::switchToWal(int index)
{
    const QString pragma
        = QStringLiteral("PRAGMA ") + quoted(schema(index)) + QStringLiteral(".journal_mode");
    const auto isWal = [](const QString &mode) {
        return mode.compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0;
    };
    // The switch of a new file takes a lock that SQLite's busy handler does not wait for; while
    // another process makes the same new store, it is tried again until the busy timeout.
    const auto deadline = std::chrono::steady_clock::now() + m_busyTimeout;
    for (;;) {
        try {
            {
                // A store in WAL mode already, as every store but a new one is, needs no lock.
                SqliteStatement current = m_connection->prepare(pragma);
                if (current.step() && isWal(current.text(0))) {
                    return;
                }
            }
            // The block above ends first so that its statement is gone: a read still open on this
            // connection could keep the journal mode from changing.
            SqliteStatement journal = m_connection->prepare(pragma + QStringLiteral("=WAL"));
            if (journal.step() && isWal(journal.text(0))) {
                return;
            }
        } catch (const PersistenceError &) {
            // Only a lock held by someone else is worth another try. Other errors go to the caller
            // at once, and so does a lock once the deadline has passed; with a busy timeout of 0
            // that is after the first attempt.
            const int code = m_connection->lastErrorCode() & 0xff;
            if ((code != SQLITE_BUSY && code != SQLITE_LOCKED)
                || std::chrono::steady_clock::now() >= deadline) {
                throw;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw PersistenceError(Code::OpenFailed, QStringLiteral("WAL mode is not available"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Reads what a file holds and decides whether it is a store of this model, without changing it. It
// returns the version, the identifier and whether the schema is current, and throws for a foreign
// or newer file. openStore() calls it as a gate, ensureSchema() to see whether there is work to
// do.
StoreCoordinator::SchemaState StoreCoordinator::inspectSchema(int index)
{
    const StoreDescription &description = m_descriptions[size_t(index)];
    const QString s = quoted(schema(index));
    SchemaState state;
    try {
        // One read snapshot; reading takes no write lock, so a writer elsewhere does not stop it.
        m_connection->execute(QStringLiteral("BEGIN DEFERRED"));
        SqliteStatement versionQuery
            = m_connection->prepare(QStringLiteral("PRAGMA %1.user_version").arg(s));
        versionQuery.step();
        state.version = int(versionQuery.int64(0));
        // The statement still stands on its single row; resetting it ends that read, so it does
        // not stay open past the COMMIT below.
        versionQuery.reset();
        QHash<QString, QSet<QString>> tables;
        // An underscore matches any character in LIKE, so it is escaped: this leaves out SQLite's
        // own tables, such as sqlite_sequence, but not one called sqliteX.
        SqliteStatement tableQuery = m_connection->prepare(
            QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT "
                           "LIKE 'sqlite\\_%' ESCAPE '\\'")
                .arg(s));
        while (tableQuery.step()) {
            tables.insert(tableQuery.text(0), {});
        }
        for (auto table = tables.begin(); table != tables.end(); ++table) {
            SqliteStatement info
                = m_connection->prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
            info.bindText(1, table.key());
            info.bindText(2, schema(index));
            while (info.step()) {
                table->insert(info.text(0));
            }
        }
        // True when the table exists and has at least the named columns; extra columns do not
        // matter.
        const auto has = [&tables](const QString &table, const QStringList &columns) {
            const auto found = tables.constFind(table);
            return found != tables.constEnd()
                && std::all_of(columns.cbegin(), columns.cend(),
                               [&found](const QString &column) { return found->contains(column); });
        };
        // The file may still turn out to be foreign at this point, so the key column is looked for
        // before a query names it.
        if (tables.contains(kMetadata) && has(kMetadata, {QStringLiteral("key")})) {
            SqliteStatement readId = m_connection->prepare(
                QStringLiteral("SELECT value FROM %1.%2 WHERE key = 'identifier'")
                    .arg(s, quoted(kMetadata)));
            if (readId.step() && !readId.isNull(0)) {
                state.identifier = readId.text(0);
            }
        }
        // Ends the snapshot. The checks below work on the names gathered above and need no further
        // reads.
        m_connection->execute(QStringLiteral("COMMIT"));

        if (state.version > m_model.version()) {
            throw PersistenceError(
                Code::NewerModelVersion,
                QStringLiteral(
                    "%1 was written by version %2 of model %3; this program knows version %4")
                    .arg(description.filePath)
                    .arg(state.version)
                    .arg(m_model.name())
                    .arg(m_model.version()));
        }
        // A store is made with its version in one transaction, so tables without a version, or
        // a version without the layer's own tables, belong to another program.
        const bool ownTables = has(kMetadata, {QStringLiteral("key"), QStringLiteral("value")})
            && has(kTransactions,
                   {QStringLiteral("_pk"), QStringLiteral("timestamp"), QStringLiteral("author"),
                    QStringLiteral("changes")});
        bool entitiesFit = true;
        bool entitiesComplete = true;
        // Separates two findings. A missing table or column means an older store that
        // ensureSchema() can complete; an entity table without _pk was not made by this layer and
        // counts as foreign.
        for (const EntityDescription &entity : m_model.entities()) {
            if (!tables.contains(entity.name())) {
                entitiesComplete = false;
                continue;
            }
            if (!has(entity.name(), {QStringLiteral("_pk")})) {
                entitiesFit = false;
            }
            for (const AttributeDescription &attribute : entity.attributes()) {
                entitiesComplete
                    = entitiesComplete && tables.value(entity.name()).contains(attribute.name);
            }
        }
        // A file without tables passes as a new store. With tables, version 0 is refused even if
        // the names happen to match, and so is version 2 without the metadata or history table.
        if (!tables.isEmpty() && (state.version == 0 || !ownTables || !entitiesFit)) {
            throw PersistenceError(
                Code::ForeignStore,
                QStringLiteral("%1 holds tables of another program, not a store of model %2; it "
                               "is left as it is")
                    .arg(description.filePath, m_model.name()));
        }
        // Decides whether ensureSchema() may skip its write transaction, so whatever that function
        // would add must be tested here: version, own tables, entity columns, bookkeeping and
        // identifier.
        state.current = state.version == m_model.version() && ownTables && entitiesComplete
            && has(kBookkeeping, {QStringLiteral("kind"), QStringLiteral("key")})
            && !state.identifier.isEmpty();
    } catch (const PersistenceError &error) {
        // The version and ownership errors arise after COMMIT, when there is no transaction left
        // and ROLLBACK fails. That second failure is dropped so the first error reaches the
        // caller.
        try {
            m_connection->execute(QStringLiteral("ROLLBACK"));
        } catch (const PersistenceError &) { }
        if (error.code() != Code::FetchFailed) {
            throw;
        }
        throw PersistenceError(codeForSqlite(m_connection->lastErrorCode()),
                               QStringLiteral("%1: %2").arg(description.filePath, error.message()));
    }
    return state;
}

// Makes a new store or brings an older one up to the model, in one transaction, and then registers
// it in m_stores. Tables, migration steps, version and identifier commit together, so an
// interrupted upgrade leaves the old version number and is done again at the next load.
void StoreCoordinator::ensureSchema(int index)
{
    const StoreDescription &description = m_descriptions[size_t(index)];
    // Inspected again although openStore() has done so, because another process may have completed
    // the store since then.
    SchemaState state = inspectSchema(index);
    if (state.current) {
        // Opening a store that is up to date writes nothing and so needs no write lock.
        m_stores.push_back(PersistentStore {description, state.identifier});
        return;
    }
    const QString s = quoted(schema(index));
    try {
        // IMMEDIATE takes the write lock now, waiting up to the busy timeout. A deferred
        // transaction would ask for it at the first write, after its reads, where SQLite can
        // refuse the upgrade without waiting.
        m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const PersistenceError &error) {
        throw PersistenceError(codeForSqlite(m_connection->lastErrorCode()),
                               QStringLiteral("%1: %2").arg(description.filePath, error.message()));
    }
    try {
        // Another process may have made or upgraded the store while this one waited.
        SqliteStatement versionQuery
            = m_connection->prepare(QStringLiteral("PRAGMA %1.user_version").arg(s));
        versionQuery.step();
        // The version decides which migration steps run, so it is read under the write lock. The
        // one in state may be out of date: if another process upgraded from 2 to 4 meanwhile, the
        // steps must not run twice.
        const int storedVersion = int(versionQuery.int64(0));
        versionQuery.reset();
        if (storedVersion > m_model.version()) {
            throw PersistenceError(
                Code::NewerModelVersion,
                QStringLiteral(
                    "%1 was written by version %2 of model %3; this program knows version %4")
                    .arg(description.filePath)
                    .arg(storedVersion)
                    .arg(m_model.name())
                    .arg(m_model.version()));
        }
        // IF NOT EXISTS lets the same statements serve a new store and one that lacks just some of
        // the tables.
        m_connection->execute(
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS %1.%2 (key TEXT PRIMARY KEY, value TEXT);"
                // One row per transaction; its changes, in order, as a JSON array of
                // [type, entity, row] triples, so a save of many objects adds one history row.
                "CREATE TABLE IF NOT EXISTS %1.%3 (_pk INTEGER PRIMARY KEY AUTOINCREMENT, "
                "timestamp INTEGER NOT NULL, author TEXT, changes TEXT NOT NULL);"
                "CREATE INDEX IF NOT EXISTS %1.\"_history_transaction_timestamp\" ON %3 "
                "(timestamp);"
                // What clients of the store (the cloud mirroring) keep beside the objects, so it
                // commits with them.
                "CREATE TABLE IF NOT EXISTS %1.%4 (kind TEXT NOT NULL, key TEXT NOT NULL, "
                "value TEXT NOT NULL, PRIMARY KEY (kind, key)) WITHOUT ROWID;")
                .arg(s, quoted(kMetadata), quoted(kTransactions), quoted(kBookkeeping)));
        // Tables and columns come before the migration steps, so a step can copy data from an old
        // column into a new one. Columns the model no longer names are left in place.
        for (const EntityDescription &entity : m_model.entities()) {
            QStringList columns {QStringLiteral("_pk INTEGER PRIMARY KEY AUTOINCREMENT")};
            for (const AttributeDescription &attribute : entity.attributes()) {
                columns.append(quoted(attribute.name) + QLatin1Char(' ')
                               + ValueCodec::columnType(attribute.type));
            }
            m_connection->execute(
                QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                    .arg(table(index, entity.name()), columns.join(QStringLiteral(", "))));
            // Attributes added by a later model version become new, empty columns.
            QSet<QString> existing;
            SqliteStatement info
                = m_connection->prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
            info.bindText(1, entity.name());
            info.bindText(2, schema(index));
            while (info.step()) {
                existing.insert(info.text(0));
            }
            for (const AttributeDescription &attribute : entity.attributes()) {
                if (!existing.contains(attribute.name)) {
                    m_connection->execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                              .arg(table(index, entity.name()),
                                                   quoted(attribute.name),
                                                   ValueCodec::columnType(attribute.type)));
                }
            }
        }
        // A new store has version 0 and no old data, so it skips the steps. From stored version 2
        // to model version 4, the steps to 3 and 4 run, with the contexts 2 to 3 and 3 to 4; a
        // step to 2 does not.
        if (storedVersion > 0) {
            for (const auto &[toVersion, step] : m_model.migrationSteps()) {
                if (toVersion > storedVersion && toVersion <= m_model.version()) {
                    MigrationContext context(*m_connection, schema(index), toVersion - 1,
                                             toVersion);
                    step(context);
                }
            }
        }
        m_connection->execute(
            QStringLiteral("PRAGMA %1.user_version = %2").arg(s).arg(m_model.version()));

        QString identifier;
        SqliteStatement readId = m_connection->prepare(
            QStringLiteral("SELECT value FROM %1.%2 WHERE key = 'identifier'")
                .arg(s, quoted(kMetadata)));
        if (readId.step()) {
            identifier = readId.text(0);
        }
        readId.reset();
        // Made once and then kept, since object ids refer to the store by it. The INSERT replaces
        // a row whose value is null or empty.
        if (identifier.isEmpty()) {
            identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            SqliteStatement writeId = m_connection->prepare(
                QStringLiteral("INSERT OR REPLACE INTO %1.%2 (key, value) VALUES ('identifier', ?)")
                    .arg(s, quoted(kMetadata)));
            writeId.bindText(1, identifier);
            writeId.run();
        }
        m_connection->execute(QStringLiteral("COMMIT"));
        // After COMMIT, so m_stores does not list a store whose schema was rolled back.
        m_stores.push_back(PersistentStore {description, identifier});
    } catch (const PersistenceError &error) {
        // Read before ROLLBACK, which would replace the connection's last error code with its own.
        const int sqliteCode = m_connection->lastErrorCode();
        try {
            m_connection->execute(QStringLiteral("ROLLBACK"));
        } catch (const PersistenceError &) { }
        if (error.code() != Code::FetchFailed) {
            throw;
        }
        // SQLITE_ERROR is SQLite's general code for a statement that cannot run, which here points
        // to the schema change or a migration step. Codes such as corrupt or read-only say more
        // and keep their own meaning.
        const Code code = (sqliteCode & 0xff) == SQLITE_ERROR ? Code::MigrationFailed
                                                              : codeForSqlite(sqliteCode);
        throw PersistenceError(code,
                               QStringLiteral("%1: %2").arg(description.filePath, error.message()));
    }
}

// An empty list in the request means every loaded store. An unknown name throws rather than being
// skipped, so a misspelt store does not look like an empty one.
std::vector<int> StoreCoordinator::affectedStores(const FetchRequest &request) const
{
    std::vector<int> indexes;
    if (request.affectedStores.isEmpty()) {
        for (int i = 0; i < int(m_stores.size()); ++i) {
            indexes.push_back(i);
        }
        return indexes;
    }
    for (const QString &name : request.affectedStores) {
        const int index = storeIndexByName(name);
        if (index < 0) {
            throw PersistenceError(Code::UnknownStore,
                                   QStringLiteral("no store named \"%1\"").arg(name));
        }
        indexes.push_back(index);
    }
    return indexes;
}

namespace {

// The compound SELECT over the stores: "SELECT <store>, _pk, <columns> FROM sN.E WHERE ... UNION
// ALL ..." with the request's order and limit. Only identifiers from the model reach the text.
struct UnionQuery
{
    QString sql;
    QVariantList parameters;
};

} // namespace

// Result columns are fixed for the readers: 0 is the store index, 1 is _pk, and the requested
// columns follow from 2. The index is written into each branch as a constant, so a row can be
// traced to its store after the union.
static UnionQuery buildUnion(const EntityDescription &entity, const FetchRequest &request,
                             const std::vector<int> &stores, const QString &columns,
                             const std::function<QString(int)> &tableOf)
{
    UnionQuery query;
    QStringList branches;
    for (const int store : stores) {
        QString branch = QStringLiteral("SELECT %1 AS _store, _pk, %2 FROM %3")
                             .arg(store)
                             .arg(columns, tableOf(store));
        // toSql() appends its values to the shared list each time a branch is made, so they end up
        // in the order of the placeholders. A predicate with one value over two stores gives two
        // parameters, and the limit becomes the third.
        if (request.predicate) {
            branch
                += QStringLiteral(" WHERE ") + request.predicate->toSql(entity, query.parameters);
        }
        branches.append(branch);
    }
    query.sql = branches.join(QStringLiteral(" UNION ALL "));
    QStringList order;
    for (const SortDescriptor &sort : request.sortDescriptors) {
        const AttributeDescription &attribute
            = entity.attribute(entity.requireIndex(sort.attribute));
        order.append(quoted(attribute.name)
                     + (sort.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    // Store and row number make the order complete, since no two rows share both. Rows with equal
    // sort keys therefore keep their order between runs, and a limit cuts at the same place.
    order.append(QStringLiteral("_store ASC"));
    order.append(QStringLiteral("_pk ASC"));
    query.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (request.fetchLimit > 0) {
        query.sql += QStringLiteral(" LIMIT ?");
        query.parameters.append(QVariant::fromValue(qint64(request.fetchLimit)));
    }
    return query;
}

// Returns whole rows, their values in the order of the entity's attributes. An unknown entity,
// sort attribute or store throws before a statement runs.
std::vector<StoreCoordinator::Row> StoreCoordinator::fetchRows(const FetchRequest &request)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    const EntityDescription &entity = m_model.requireEntity(request.entityName);
    const std::vector<int> stores = affectedStores(request);
    const UnionQuery query = buildUnion(entity, request, stores, columnList(entity),
                                        [&](int store) { return table(store, entity.name()); });
    std::vector<Row> rows;
    const auto &attributes = entity.attributes();
    // Statements with long inline lists are rare; they stay out of the cache.
    SqliteStatement statement = query.parameters.size() > 64 ? m_connection->prepare(query.sql)
                                                             : m_connection->cached(query.sql);
    statement.bindAll(query.parameters);
    while (statement.step()) {
        Row row;
        const int store = int(statement.int64(0));
        row.id = ObjectId::permanent(m_stores[size_t(store)].identifier, entity.name(),
                                     statement.int64(1));
        row.values.reserve(attributes.size());
        for (size_t i = 0; i < attributes.size(); ++i) {
            // Attribute i is in column i + 2, after the store index and _pk.
            row.values.push_back(statement.value(int(i) + 2, attributes[i].type));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Like fetchRows(), but gives maps with just the requested attributes and no object id. No
// requested names means all attributes.
std::vector<QVariantMap> StoreCoordinator::fetchDictionaries(const FetchRequest &request)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    const EntityDescription &entity = m_model.requireEntity(request.entityName);
    std::vector<int> wanted;
    if (request.propertiesToFetch.isEmpty()) {
        for (int i = 0; i < int(entity.attributes().size()); ++i) {
            wanted.push_back(i);
        }
    } else {
        for (const QString &name : request.propertiesToFetch) {
            wanted.push_back(entity.requireIndex(name));
        }
    }
    // A compound SELECT can only be ordered by columns it returns, so sort keys are selected too.
    std::vector<int> selected = wanted;
    for (const SortDescriptor &sort : request.sortDescriptors) {
        const int index = entity.requireIndex(sort.attribute);
        if (std::find(selected.begin(), selected.end(), index) == selected.end()) {
            selected.push_back(index);
        }
    }
    QStringList columns;
    for (const int index : selected) {
        columns.append(quoted(entity.attribute(index).name));
    }
    const UnionQuery query
        = buildUnion(entity, request, affectedStores(request), columns.join(QStringLiteral(", ")),
                     [&](int store) { return table(store, entity.name()); });
    SqliteStatement statement = m_connection->prepare(query.sql);
    statement.bindAll(query.parameters);
    std::vector<QVariantMap> result;
    while (statement.step()) {
        QVariantMap row;
        // Reads the wanted columns only. With attributes 0 and 2 wanted and a sort by 1, the
        // selection is 0, 2, 1: columns 2 and 3 fill the map, and column 4 is there for the
        // ordering alone. Null values are left out, so a missing key stands for null.
        for (size_t i = 0; i < wanted.size(); ++i) {
            const AttributeDescription &attribute = entity.attribute(wanted[i]);
            const QVariant value = statement.value(int(i) + 2, attribute.type);
            if (!value.isNull()) {
                row.insert(attribute.name, value);
            }
        }
        result.push_back(std::move(row));
    }
    return result;
}

// Counts in SQL without reading the objects: one count per store, then their sum. The sort order
// is ignored as it cannot change the number.
int StoreCoordinator::count(const FetchRequest &request)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    const EntityDescription &entity = m_model.requireEntity(request.entityName);
    QVariantList parameters;
    QStringList branches;
    for (const int store : affectedStores(request)) {
        QString branch
            = QStringLiteral("SELECT count(*) AS n FROM %1").arg(table(store, entity.name()));
        if (request.predicate) {
            branch += QStringLiteral(" WHERE ") + request.predicate->toSql(entity, parameters);
        }
        branches.append(branch);
    }
    SqliteStatement statement
        = m_connection->prepare(QStringLiteral("SELECT sum(n) FROM (%1)")
                                    .arg(branches.join(QStringLiteral(" UNION ALL "))));
    statement.bindAll(parameters);
    statement.step();
    const qint64 total = statement.int64(0);
    // Matches what a fetch with the same request would return: 120 matches with a limit of 50
    // count as 50. A limit of 0 means none.
    if (request.fetchLimit > 0) {
        return int(std::min<qint64>(total, request.fetchLimit));
    }
    return int(total);
}

// Gives nothing, rather than throwing, when the object is not there: a temporary id, a store that
// is not loaded, an entity the model lacks, or a deleted row. Values start at column 0 here, as no
// store index or _pk is selected.
std::optional<std::vector<QVariant>> StoreCoordinator::readRow(const ObjectId &id)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    if (id.isTemporary()) {
        return std::nullopt;
    }
    const int store = storeIndexByIdentifier(id.storeIdentifier());
    const EntityDescription *entity = m_model.entity(id.entityName());
    if (store < 0 || !entity) {
        return std::nullopt;
    }
    SqliteStatement statement
        = m_connection->cached(QStringLiteral("SELECT %1 FROM %2 WHERE _pk = ?")
                                   .arg(columnList(*entity), table(store, entity->name())));
    statement.bindInt64(1, id.rowId());
    if (!statement.step()) {
        return std::nullopt;
    }
    std::vector<QVariant> values;
    for (size_t i = 0; i < entity->attributes().size(); ++i) {
        values.push_back(statement.value(int(i), entity->attributes()[i].type));
    }
    return values;
}

// The one way in which saves, batch deletes and purgeHistory() reach the files. The work fills one
// list of changes per store, and writeHistory() adds them before the commit, so changes and
// history stand or fall together. The caller must hold m_mutex.
void StoreCoordinator::writeTransaction(const std::function<void(PendingHistory &)> &work,
                                        const std::optional<QString> &author)
{
    requireLoaded();
    if (m_scopeDepth > 0) {
        // Inside a write scope: the save is all or nothing within the scope's transaction.
        m_connection->execute(QStringLiteral("SAVEPOINT quillary_save"));
        try {
            PendingHistory pending(m_stores.size());
            work(pending);
            writeHistory(pending, author);
            m_connection->execute(QStringLiteral("RELEASE quillary_save"));
        } catch (const PersistenceError &error) {
            try {
                // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to
                // follow. The outer transaction stays usable, and the scope's work may catch the
                // error and go on.
                m_connection->execute(QStringLiteral("ROLLBACK TO quillary_save"));
                m_connection->execute(QStringLiteral("RELEASE quillary_save"));
            } catch (const PersistenceError &) { }
            // A plain SQLite error is reported as SaveFailed to the caller of a save; other codes
            // keep their meaning.
            throw PersistenceError(error.code() == Code::FetchFailed ? Code::SaveFailed
                                                                     : error.code(),
                                   error.message());
        }
        // Nothing is durable yet, so the listener is not called here. writeScope() does it after
        // the real COMMIT, once for however many saves the scope held.
        m_scopeCommitted = true;
        return;
    }
    try {
        // Takes the write lock before the work reads or changes anything, so the work does not
        // fail halfway for want of it.
        m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const PersistenceError &error) {
        throw PersistenceError(Code::SaveFailed, error.message());
    }
    try {
        PendingHistory pending(m_stores.size());
        work(pending);
        writeHistory(pending, author);
        m_connection->execute(QStringLiteral("COMMIT"));
    } catch (const PersistenceError &error) {
        try {
            m_connection->execute(QStringLiteral("ROLLBACK"));
        } catch (const PersistenceError &) { }
        throw PersistenceError(error.code() == Code::FetchFailed ? Code::SaveFailed : error.code(),
                               error.message());
    }
    // Called after each commit made here, also when the work recorded no changes, as with
    // purgeHistory().
    if (m_commitListener) {
        m_commitListener();
    }
}

// Joins several saves and bookkeeping writes into one transaction. m_mutex stays held for the
// whole of the work, and the work itself calls methods that lock it again, so the mutex has to be
// recursive. An exception of any type rolls everything back and goes on to the caller.
void StoreCoordinator::writeScope(const std::function<void()> &work)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    // A scope within a scope joins the outer one. It has no savepoint of its own, so if the outer
    // work catches its exception, bookkeeping values written before the throw stay in the
    // transaction.
    if (m_scopeDepth > 0) {
        work();
        return;
    }
    try {
        m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const PersistenceError &error) {
        throw PersistenceError(Code::SaveFailed, error.message());
    }
    m_scopeDepth = 1;
    m_scopeCommitted = false;
    try {
        work();
        m_connection->execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // Reset before the rollback and the rethrow; a depth left at 1 would make the next save
        // look for a transaction that is gone.
        m_scopeDepth = 0;
        try {
            m_connection->execute(QStringLiteral("ROLLBACK"));
        } catch (const PersistenceError &) { }
        throw;
    }
    m_scopeDepth = 0;
    // A scope that wrote just bookkeeping values has no save to announce, so the listener stays
    // silent.
    if (m_scopeCommitted && m_commitListener) {
        m_commitListener();
    }
}

// Adds at most one history row per store, for stores with changes. Must run inside the write
// transaction, after the work has filled the lists.
void StoreCoordinator::writeHistory(const PendingHistory &pending,
                                    const std::optional<QString> &author)
{
    bool any = false;
    for (const auto &changes : pending) {
        any = any || !changes.empty();
    }
    if (!any) {
        return;
    }
    // Every store is locked by this transaction, so the newest timestamp of all of them is final.
    qint64 last = 0;
    for (int store = 0; store < int(m_stores.size()); ++store) {
        SqliteStatement newest = m_connection->cached(
            QStringLiteral("SELECT max(timestamp) FROM %1").arg(table(store, kTransactions)));
        if (newest.step() && !newest.isNull(0)) {
            last = std::max(last, newest.int64(0));
        }
    }
    const qint64 now = nowMicroseconds();
    // Rounds down to a whole millisecond and stays ahead of the newest stored time. With now at
    // 5123456 and last at 5123000, rounding gives 5123000, so last + 1000 wins and the row gets
    // 5124000. This holds even when the clock was set back, so a reader that continues from its
    // last timestamp misses nothing.
    qint64 timestamp = std::max(now - now % kTimestampStep, last + kTimestampStep);
    for (int store = 0; store < int(pending.size()); ++store) {
        const auto &changes = pending[size_t(store)];
        if (changes.empty()) {
            continue;
        }
        // Entity names are plain identifiers, so they need no escaping inside the JSON text.
        QString json;
        json.reserve(qsizetype(changes.size()) * 24);
        json += QLatin1Char('[');
        for (size_t i = 0; i < changes.size(); ++i) {
            if (i > 0) {
                json += QLatin1Char(',');
            }
            json += QLatin1Char('[') + QString::number(changes[i].type) + QStringLiteral(",\"")
                + changes[i].entity + QStringLiteral("\",") + QString::number(changes[i].rowId)
                + QLatin1Char(']');
        }
        json += QLatin1Char(']');
        SqliteStatement transaction = m_connection->cached(
            QStringLiteral("INSERT INTO %1 (timestamp, author, changes) VALUES (?, ?, ?)")
                .arg(table(store, kTransactions)));
        transaction.bindInt64(1, timestamp);
        if (author) {
            transaction.bindText(2, *author);
        } else {
            transaction.bindNull(2);
        }
        transaction.bindText(3, json);
        transaction.run();
        // The next store with changes gets its own time, one step later, so a single save does not
        // give two stores the same timestamp.
        timestamp += kTimestampStep;
    }
}

// Writes inserts, then updates, then deletes, and the history keeps that order. insertedIds runs
// parallel to inserts and updateApplied to updates, so the caller can match results by position.
StoreCoordinator::SaveResult StoreCoordinator::save(const std::vector<Insert> &inserts,
                                                    const std::vector<Update> &updates,
                                                    const std::vector<ObjectId> &deletes,
                                                    const std::optional<QString> &author)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    // Done here, before the first statement is taken from the cache, since clearing it later could
    // remove one that is in use.
    if (m_connection->cacheSize() > kStatementCacheLimit) {
        m_connection->clearCache();
    }
    SaveResult result;
    writeTransaction(
        [&](PendingHistory &pending) {
            // Starts from an empty result, so the positions in its lists count from the first
            // insert and update of this run.
            result = SaveResult();
            // One prepared statement per store and entity, reused for every row.
            std::map<std::pair<int, const EntityDescription *>, SqliteStatement> statements;
            for (const Insert &insert : inserts) {
                const auto &attributes = insert.entity->attributes();
                const auto key = std::make_pair(insert.storeIndex, insert.entity);
                auto found = statements.find(key);
                if (found == statements.end()) {
                    QStringList marks;
                    for (size_t i = 0; i < attributes.size(); ++i) {
                        marks.append(QStringLiteral("?"));
                    }
                    found
                        = statements
                              .emplace(key,
                                       m_connection->cached(
                                           QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(table(insert.storeIndex, insert.entity->name()),
                                                    columnList(*insert.entity),
                                                    marks.join(QLatin1Char(',')))))
                              .first;
                }
                SqliteStatement &statement = found->second;
                // SQLite refuses to bind to a statement that has run and was not reset, so this
                // comes before the values of each row.
                statement.reset();
                const std::vector<QVariant> &values = *insert.values;
                for (size_t i = 0; i < attributes.size(); ++i) {
                    statement.bind(int(i) + 1,
                                   ValueCodec::toStorage(attributes[i].type, values[i]));
                }
                statement.run();
                // Must follow the INSERT directly: the connection remembers just the latest row
                // number, and the next insert overwrites it.
                const qint64 rowId = m_connection->lastInsertRowId();
                result.insertedIds.push_back(ObjectId::permanent(
                    m_stores[size_t(insert.storeIndex)].identifier, insert.entity->name(), rowId));
                // The numbers 0, 1 and 2 stand for insert, update and delete. They are stored in
                // the file and cast straight to HistoryChange::Type by history(), so they cannot
                // be renumbered.
                pending[size_t(insert.storeIndex)].push_back({0, insert.entity->name(), rowId});
            }
            for (const Update &update : updates) {
                const int store = storeIndexByIdentifier(update.id.storeIdentifier());
                const EntityDescription &entity = m_model.requireEntity(update.id.entityName());
                // Without values there is no UPDATE to run; such an entry counts as applied if its
                // store is loaded, without a look at the row. An unknown store counts as not
                // applied. Either way one entry is added, which keeps the list in step with
                // updates.
                if (store < 0 || update.values.empty()) {
                    result.updateApplied.push_back(store >= 0);
                    continue;
                }
                QStringList assignments;
                for (const auto &[index, value] : update.values) {
                    assignments.append(quoted(entity.attribute(index).name)
                                       + QStringLiteral(" = ?"));
                }
                SqliteStatement statement = m_connection->cached(
                    QStringLiteral("UPDATE %1 SET %2 WHERE _pk = ?")
                        .arg(table(store, entity.name()), assignments.join(QStringLiteral(", "))));
                int parameter = 1;
                // Goes through the same container as the loop that made the assignments, so values
                // and placeholders line up. With two changed attributes they take 1 and 2, and the
                // row number takes 3.
                for (const auto &[index, value] : update.values) {
                    statement.bind(parameter++,
                                   ValueCodec::toStorage(entity.attribute(index).type, value));
                }
                statement.bindInt64(parameter, update.id.rowId());
                statement.run();
                // changes() counts the rows the WHERE clause matched, even if the values were
                // equal already. Zero therefore means the row no longer exists, and no history is
                // recorded for it.
                const bool applied = m_connection->changes() > 0;
                result.updateApplied.push_back(applied);
                if (applied) {
                    pending[size_t(store)].push_back({1, entity.name(), update.id.rowId()});
                }
            }
            for (const ObjectId &id : deletes) {
                const int store = storeIndexByIdentifier(id.storeIdentifier());
                // There is nothing to delete for an object that was not saved or whose store or
                // entity is unknown here, so it is passed over. batchDelete() throws in these
                // cases instead.
                if (store < 0 || id.isTemporary() || !m_model.entity(id.entityName())) {
                    continue;
                }
                deleteRow(store, id, pending);
            }
        },
        author);
    return result;
}

// Returns whether a row was there, and records the delete only then. Must run inside
// writeTransaction(), whose pending lists it fills.
bool StoreCoordinator::deleteRow(int store, const ObjectId &id, PendingHistory &pending)
{
    SqliteStatement statement = m_connection->cached(
        QStringLiteral("DELETE FROM %1 WHERE _pk = ?").arg(table(store, id.entityName())));
    statement.bindInt64(1, id.rowId());
    statement.run();
    if (m_connection->changes() == 0) {
        return false; // already gone: nothing to record
    }
    pending[size_t(store)].push_back({2, id.entityName(), id.rowId()});
    return true;
}

// Deletes either the listed objects or the rows matching a predicate, in every loaded store, and
// returns the ids that were really removed. A listed object that is gone already is left out, and
// one listed twice is returned once.
std::vector<ObjectId> StoreCoordinator::batchDelete(const BatchDeleteRequest &request,
                                                    const std::optional<QString> &author)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    std::vector<ObjectId> deleted;
    // The ids are checked before the transaction starts, so one bad id fails the request with
    // nothing deleted.
    if (request.objectIds) {
        for (const ObjectId &id : *request.objectIds) {
            if (id.isTemporary()) {
                throw PersistenceError(Code::InvalidObject,
                                       QStringLiteral("%1 was never saved").arg(id.uri()));
            }
            if (storeIndexByIdentifier(id.storeIdentifier()) < 0) {
                throw PersistenceError(Code::UnknownStore,
                                       QStringLiteral("%1 names no loaded store").arg(id.uri()));
            }
            m_model.requireEntity(id.entityName());
        }
    }
    const EntityDescription *entity
        = request.objectIds ? nullptr : &m_model.requireEntity(request.entityName);
    writeTransaction(
        [&](PendingHistory &pending) {
            deleted.clear();
            if (request.objectIds) {
                for (const ObjectId &id : *request.objectIds) {
                    const int store = storeIndexByIdentifier(id.storeIdentifier());
                    if (deleteRow(store, id, pending)) {
                        deleted.push_back(id);
                    }
                }
                return;
            }
            for (int store = 0; store < int(m_stores.size()); ++store) {
                QVariantList parameters;
                QString sql = QStringLiteral("DELETE FROM %1").arg(table(store, entity->name()));
                // Without a predicate the statement has no WHERE clause and empties the entity's
                // table in each store.
                if (request.predicate) {
                    sql += QStringLiteral(" WHERE ")
                        + request.predicate->toSql(*entity, parameters);
                }
                sql += QStringLiteral(" RETURNING _pk");
                SqliteStatement statement = m_connection->prepare(sql);
                statement.bindAll(parameters);
                std::vector<qint64> rows;
                while (statement.step()) {
                    rows.push_back(statement.int64(0));
                }
                // SQLite promises no order for RETURNING, so the rows are sorted to make the
                // history and the result the same from run to run.
                std::sort(rows.begin(), rows.end());
                for (const qint64 row : rows) {
                    pending[size_t(store)].push_back({2, entity->name(), row});
                    deleted.push_back(ObjectId::permanent(m_stores[size_t(store)].identifier,
                                                          entity->name(), row));
                }
            }
        },
        author);
    return deleted;
}

// Gives the transactions of all stores that are strictly newer than the given time. Passing the
// timestamp of the last one seen continues right after it.
std::vector<HistoryTransaction> StoreCoordinator::history(qint64 afterMicroseconds)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    std::vector<HistoryTransaction> transactions;
    for (int store = 0; store < int(m_stores.size()); ++store) {
        SqliteStatement statement = m_connection->cached(
            QStringLiteral("SELECT timestamp, author, changes FROM %1 WHERE timestamp > ? "
                           "ORDER BY timestamp, _pk")
                .arg(table(store, kTransactions)));
        statement.bindInt64(1, afterMicroseconds);
        while (statement.step()) {
            HistoryTransaction transaction;
            transaction.timestampMicroseconds = statement.int64(0);
            transaction.storeName = m_stores[size_t(store)].name();
            transaction.storeIdentifier = m_stores[size_t(store)].identifier;
            if (!statement.isNull(1)) {
                transaction.author = statement.text(1);
            }
            const QJsonArray changes = QJsonDocument::fromJson(statement.text(2).toUtf8()).array();
            transaction.changes.reserve(size_t(changes.size()));
            for (const QJsonValue &value : changes) {
                const QJsonArray triple = value.toArray();
                HistoryChange change;
                change.type = HistoryChange::Type(triple.at(0).toInt());
                change.entityName = triple.at(1).toString();
                change.objectId
                    = ObjectId::permanent(m_stores[size_t(store)].identifier, change.entityName,
                                          qint64(triple.at(2).toDouble()));
                transaction.changes.push_back(std::move(change));
            }
            transactions.push_back(std::move(transaction));
        }
    }
    // Each store's rows are sorted already, but they were appended store by store. The stable sort
    // merges them and keeps store order, then _pk order, for equal times.
    std::stable_sort(transactions.begin(), transactions.end(), [](const auto &a, const auto &b) {
        return a.timestampMicroseconds < b.timestampMicroseconds;
    });
    return transactions;
}

// The oldest pin decides. With a pin at 5000 and a requested limit of 9000 the result is 5001, and
// since purging takes timestamps below the limit, the transaction at 5000 may go and those after
// it stay. Without pins the requested time stands.
qint64 StoreCoordinator::purgeLimit(int store, qint64 beforeMicroseconds)
{
    // A client that pinned the history (the mirroring, until it has exported) keeps everything
    // after its pin.
    SqliteStatement pins = m_connection->cached(
        QStringLiteral("SELECT min(CAST(value AS INTEGER)) FROM %1 WHERE kind = ?")
            .arg(table(store, kBookkeeping)));
    pins.bindText(1, historyPinKind());
    if (pins.step() && !pins.isNull(0)) {
        return std::min(beforeMicroseconds, pins.int64(0) + 1);
    }
    return beforeMicroseconds;
}

// Must run inside a write transaction, so that the deletion and the mark commit together. For rows
// 1, 2 and 3 at 1000, 2000 and 3000 and a limit of 5000, it deletes the first two, keeps row 3 as
// the newest, and marks 2000.
void StoreCoordinator::purgeStore(int store, qint64 beforeMicroseconds)
{
    const qint64 limit = purgeLimit(store, beforeMicroseconds);
    // The newest transaction of a store always stays: it carries the store's clock.
    SqliteStatement transactions = m_connection->prepare(
        QStringLiteral("DELETE FROM %1 WHERE timestamp < ?1 AND _pk < (SELECT max(_pk) FROM %1) "
                       "RETURNING timestamp")
            .arg(table(store, kTransactions)));
    transactions.bindInt64(1, limit);
    qint64 newest = -1;
    while (transactions.step()) {
        newest = std::max(newest, transactions.int64(0));
    }
    // Still -1 when no row was deleted; the mark then stays as it is.
    if (newest < 0) {
        return;
    }
    // So that a client can tell that the history no longer reaches back to its position.
    SqliteStatement mark = m_connection->prepare(
        QStringLiteral("INSERT INTO %1 (kind, key, value) VALUES (?, ?, ?) ON CONFLICT (kind, key) "
                       "DO UPDATE SET value = max(CAST(value AS INTEGER), CAST(excluded.value AS "
                       "INTEGER))")
            .arg(table(store, kBookkeeping)));
    mark.bindText(1, kHistoryKind);
    mark.bindText(2, kPurgedThrough);
    mark.bindText(3, QString::number(newest));
    mark.run();
}

// Gives nothing when the row is missing, which differs from a row with an empty text. The store is
// an index into the loaded stores and is not checked here.
std::optional<QString> StoreCoordinator::bookkeepingValue(int store, const QString &kind,
                                                          const QString &key)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    SqliteStatement statement
        = m_connection->cached(QStringLiteral("SELECT value FROM %1 WHERE kind = ? AND key = ?")
                                   .arg(table(store, kBookkeeping)));
    statement.bindText(1, kind);
    statement.bindText(2, key);
    if (!statement.step()) {
        return std::nullopt;
    }
    return statement.text(0);
}

std::vector<std::pair<QString, QString>> StoreCoordinator::bookkeepingValues(int store,
                                                                             const QString &kind)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    SqliteStatement statement = m_connection->cached(
        QStringLiteral("SELECT key, value FROM %1 WHERE kind = ? ORDER BY key")
            .arg(table(store, kBookkeeping)));
    statement.bindText(1, kind);
    std::vector<std::pair<QString, QString>> values;
    while (statement.step()) {
        values.emplace_back(statement.text(0), statement.text(1));
    }
    return values;
}

// A null value deletes the row, and deleting one that is missing is no error. Called within a
// writeScope() it joins that transaction, so the value commits with the objects saved there;
// otherwise it commits by itself. It adds no history.
void StoreCoordinator::setBookkeepingValue(int store, const QString &kind, const QString &key,
                                           const std::optional<QString> &value)
{
    std::lock_guard lock(m_mutex);
    requireLoaded();
    writeScope([&] {
        SqliteStatement statement = value
            ? m_connection->cached(
                QStringLiteral("INSERT OR REPLACE INTO %1 (kind, key, value) VALUES (?, ?, ?)")
                    .arg(table(store, kBookkeeping)))
            : m_connection->cached(QStringLiteral("DELETE FROM %1 WHERE kind = ? AND key = ?")
                                       .arg(table(store, kBookkeeping)));
        statement.bindText(1, kind);
        statement.bindText(2, key);
        if (value) {
            statement.bindText(3, *value);
        }
        try {
            statement.run();
        } catch (const PersistenceError &error) {
            throw PersistenceError(Code::SaveFailed, error.message());
        }
    });
}

// Gives nothing when the store was never purged or the value is not a number; ok stays false in
// both cases.
std::optional<qint64> StoreCoordinator::historyPurgedThrough(int store)
{
    const std::optional<QString> value = bookkeepingValue(store, kHistoryKind, kPurgedThrough);
    bool ok = false;
    const qint64 micros = value ? value->toLongLong(&ok) : 0;
    return ok ? std::optional(micros) : std::nullopt;
}

// Runs as a write transaction without pending changes, so it adds no history row of its own. A pin
// can hold a store back, so transactions older than the given time may remain.
void StoreCoordinator::purgeHistory(qint64 beforeMicroseconds)
{
    std::lock_guard lock(m_mutex);
    writeTransaction(
        [&](PendingHistory &) {
            for (int store = 0; store < int(m_stores.size()); ++store) {
                purgeStore(store, beforeMicroseconds);
            }
        },
        std::nullopt);
}

void StoreCoordinator::purgeOldHistoryIfUnlocked()
{
    const qint64 before = nowMicroseconds()
        - std::chrono::duration_cast<std::chrono::microseconds>(historyRetention()).count();
    bool due = false;
    try {
        // Looks first with plain reads, so a start with nothing to purge takes no write lock. It
        // uses the same limit and conditions as purgeStore() and stops at the first store that has
        // something to delete.
        for (int store = 0; store < int(m_stores.size()) && !due; ++store) {
            SqliteStatement old = m_connection->prepare(
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE timestamp < ?1 AND _pk < "
                               "(SELECT max(_pk) FROM %1))")
                    .arg(table(store, kTransactions)));
            old.bindInt64(1, purgeLimit(store, before));
            due = old.step() && old.int64(0) != 0;
        }
    } catch (const PersistenceError &) {
        return;
    }
    if (!due) {
        return;
    }
    // Housekeeping only: while another process writes, the purge waits for a later start
    // rather than holding this one up.
    m_connection->setBusyTimeout(std::chrono::milliseconds {0});
    try {
        // With the timeout at 0 this fails at once when the lock is taken, and the outer handler
        // drops the error.
        m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            for (int store = 0; store < int(m_stores.size()); ++store) {
                purgeStore(store, before);
            }
            m_connection->execute(QStringLiteral("COMMIT"));
        } catch (const PersistenceError &) {
            try {
                m_connection->execute(QStringLiteral("ROLLBACK"));
            } catch (const PersistenceError &) { }
        }
    } catch (const PersistenceError &) { }
    // Reached on success and on failure alike, because the handlers above swallow the persistence
    // errors. Without it later saves would fail at the first lock instead of waiting.
    m_connection->setBusyTimeout(m_busyTimeout);
}

} // namespace platform
