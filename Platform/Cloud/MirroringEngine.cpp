/*
 * Moves changes between the local stores and the cloud databases, in a single coroutine at a time.
 * Triggers (commits, notifications, timers, runNow()) only set the want flags and raise the
 * request counters; drain() then works the flags off: setup once, imports, then exports. The
 * ledger ties each local object to its record name, zone, change tag and last known fields, and
 * both directions compare against those fields to tell a local edit from a server one. Each page
 * or batch is written to the objects and the ledger in one write scope, together with the token or
 * position it completes, so an interrupted run repeats work instead of losing it. Coroutines hold
 * a weak reference to m_alive and must check it after an await before they touch a member, since
 * the engine may be gone by then.
 */
#include "Platform/Cloud/MirroringEngine.h"

#include "Platform/Cloud/CloudError.h"
#include "Platform/Cloud/RecordCoding.h"
#include "Platform/Notifications/RemoteNotifications.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistenceError.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTimeZone>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <coroutine>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(mirroringLog, "quillary.cloud.mirroring")

const QString kExportPosition = QStringLiteral("exportPosition");
// The ledger key of the database change token, by which importStore() asks only for zone events it
// has not handled yet.
const QString kDatabaseToken = QStringLiteral("databaseToken");
const QString kPinClient = QStringLiteral("cloud-mirroring");
// The most saves and deletes together in one modifyRecords call of sendZone().
constexpr std::size_t kBatch = 200;

// Empty for an unknown zone, for a zone without a share and for a share without a tag alike;
// importStore() compares two such answers to see whether the ledger's share was replaced while it
// waited.
std::optional<QString> shareTagOf(const std::optional<MirroredZone> &zone)
{
    return zone && zone->share ? zone->share->record.changeTag() : std::nullopt;
}

QString fieldKey(const QString &attribute)
{
    return QStringLiteral("CD_") + attribute;
}

// The one conversion from an attribute to a field. Exports send its result and the change checks
// compare it with the last known fields, so a different spelling of the same value here would make
// unchanged attributes look edited. A null attribute gives no field at all.
std::optional<FieldValue> fieldOf(const ManagedObject &object,
                                  const AttributeDescription &attribute)
{
    const QVariant value = object.value(attribute.name);
    if (value.isNull()) {
        return std::nullopt;
    }
    switch (attribute.type) {
    case AttributeType::Text:
        return FieldValue(value.toString());
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return FieldValue(qint64(value.toLongLong()));
    case AttributeType::Double:
        return FieldValue(value.toDouble());
    case AttributeType::Boolean:
        return FieldValue(value.toBool());
    case AttributeType::Date: {
        // The same form that Record::setValue() keeps, so a local date and the same date in a
        // record compare equal.
        const QDateTime date = value.toDateTime();
        return FieldValue(
            QDateTime::fromMSecsSinceEpoch(date.toMSecsSinceEpoch(), QTimeZone::utc()));
    }
    case AttributeType::Uuid:
        // Uppercase without braces: one fixed spelling, because the change checks compare this
        // text character by character.
        return FieldValue(value.toUuid().toString(QUuid::WithoutBraces).toUpper());
    case AttributeType::Binary:
        return FieldValue(value.toByteArray());
    }
    return std::nullopt;
}

// The attribute value of a field, or nothing when the field's type does not fit the attribute.
std::optional<QVariant> valueOf(const FieldValue &field, AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
        if (const auto *text = std::get_if<QString>(&field)) {
            return QVariant(*text);
        }
        break;
    case AttributeType::Integer32:
        if (const auto *number = std::get_if<qint64>(&field)) {
            // A number outside 32 bits is refused, not cut off: 2147483648 gives nothing, and
            // applyFields() then leaves the attribute as it was.
            if (*number >= std::numeric_limits<qint32>::min()
                && *number <= std::numeric_limits<qint32>::max()) {
                return QVariant(qint32(*number));
            }
        }
        break;
    case AttributeType::Integer64:
        if (const auto *number = std::get_if<qint64>(&field)) {
            return QVariant(*number);
        }
        break;
    case AttributeType::Double:
        if (const auto *real = std::get_if<double>(&field)) {
            return QVariant(*real);
        }
        // A whole number is accepted for a double attribute, 3 becoming 3.0. The other way round
        // is not: a double field does not fit an integer attribute.
        if (const auto *number = std::get_if<qint64>(&field)) {
            return QVariant(double(*number));
        }
        break;
    case AttributeType::Boolean:
        if (const auto *flag = std::get_if<bool>(&field)) {
            return QVariant(*flag);
        }
        break;
    case AttributeType::Date:
        if (const auto *date = std::get_if<QDateTime>(&field)) {
            return QVariant(*date);
        }
        break;
    case AttributeType::Uuid:
        if (const auto *text = std::get_if<QString>(&field)) {
            const QUuid uuid(*text);
            // QUuid turns text it cannot parse into the null UUID, so this check refuses malformed
            // text; the null UUID itself is refused with it.
            if (!uuid.isNull()) {
                return QVariant(uuid);
            }
        }
        break;
    case AttributeType::Binary:
        if (const auto *bytes = std::get_if<QByteArray>(&field)) {
            return QVariant(*bytes);
        }
        break;
    }
    return std::nullopt;
}

// Absence is an empty optional, so two lookups can be compared directly: missing on both sides is
// equal, missing on one side is a difference.
std::optional<FieldValue> lookUp(const std::map<QString, FieldValue> &fields, const QString &key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? std::nullopt : std::optional(found->second);
}

QString describe(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Resumes the awaiting coroutine from the application's queue of posted calls, behind whatever
// was posted there before: the mirroring events of finished work have reached their observers by
// then.
struct AfterPostedCalls
{
    // Without an application object there is no queue to wait in, so the coroutine goes on without
    // suspending.
    bool await_ready() const noexcept { return QCoreApplication::instance() == nullptr; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }
};

bool isAccountRefusal(const std::exception &error)
{
    // The cast gives null for an exception that is no CloudError, so store errors and the like
    // count as ordinary failures.
    const auto *cloudError = dynamic_cast<const CloudError *>(&error);
    return cloudError && cloudError->code() == CloudError::Code::accountUnavailable;
}

} // namespace

MirroringEngine::MirroringEngine(PersistentContainer &store, CloudContainer &cloud,
                                 MirroringLedger &ledger, CloudMirroringContainer::Options options)
    : m_store(store)
    , m_cloud(cloud)
    , m_ledger(ledger)
    , m_options(std::move(options))
{
    // Single shot, and requestExport() does not restart a running timer: commits at 0 ms and 100
    // ms share the export at 150 ms with the default delay, and a steady stream of commits cannot
    // put the export off for ever.
    m_exportTimer.setSingleShot(true);
    m_exportTimer.setInterval(m_options.exportDelay);
    connect(&m_exportTimer, &QTimer::timeout, this, [this] {
        m_wantExport = true;
        ++m_exportRequested;
        drain();
    });
    m_backstopTimer.setInterval(m_options.backstopInterval);
    connect(&m_backstopTimer, &QTimer::timeout, this, [this] {
        requestImport();
        requestExport();
    });
    // Retries call drain() without raising the want flags: a failed import or export has left its
    // own flag set.
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { drain(); });
    // Runs only while another process holds the lock. Once tryLock() succeeds the descriptor is
    // kept, so start() finds the lock already taken and goes straight on to its setup.
    m_lockTimer.setInterval(1000);
    connect(&m_lockTimer, &QTimer::timeout, this, [this] {
        if (tryLock()) {
            m_lockTimer.stop();
            start();
        }
    });
}

MirroringEngine::~MirroringEngine()
{
    // Observers and connections go first, so no new work is asked for. Resetting m_alive then
    // makes the weak references of suspended coroutines expire, and these return when they resume.
    // Closing the descriptor last gives the lock up for another process.
    stop();
    m_alive.reset();
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
}

bool MirroringEngine::tryLock()
{
    // Asking again is free once the lock is held; start(), runNow() and the lock timer all rely on
    // that.
    if (m_lockFd >= 0) {
        return true;
    }
    QDir().mkpath(m_options.lockFolder);
    const QByteArray path = QFile::encodeName(
        QDir(m_options.lockFolder).filePath(QStringLiteral("cloud-mirroring.lock")));
    // O_CLOEXEC keeps the descriptor out of programs this process executes: an flock lives as long
    // as any copy of its descriptor, so an inherited one would hold the lock after this process
    // ended. O_NOFOLLOW makes the open fail when the lock file is a symbolic link.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(mirroringLog) << "cannot open the engine lock" << path;
        return false;
    }
    // An flock goes with the process, also when it is killed, so a crashed engine never keeps
    // the others out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        // LOCK_NB makes flock fail at once instead of waiting, so the calling thread is not
        // blocked while another process mirrors.
        return false;
    }
    m_lockFd = fd;
    return true;
}

bool MirroringEngine::start()
{
    if (m_running) {
        return true;
    }
    if (!tryLock()) {
        // Another process of the folder mirrors; this one takes over when it ends.
        m_lockTimer.start();
        return false;
    }
    m_running = true;
    std::weak_ptr<int> alive = m_alive;
    // Commits of stores that are not mirrored are dropped here. The others are handed over through
    // a queued call, so the timer is started on the engine's own thread and after the commit's
    // notification has returned, whichever thread reported it.
    m_commitObserver = m_store.addRemoteChangeObserver([this, alive](const RemoteChange &change) {
        if (!scopeOf(change.storeName)) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, alive] {
                if (!alive.expired()) {
                    requestExport();
                }
            },
            Qt::QueuedConnection);
    });
    m_connections.push_back(connect(&m_cloud, &CloudContainer::zoneChanged, this,
                                    [this](DatabaseScope, RecordZoneId) { requestImport(); }));
    m_connections.push_back(connect(&m_cloud, &CloudContainer::databaseChanged, this,
                                    [this](DatabaseScope) { requestImport(); }));
    m_connections.push_back(connect(&m_cloud, &CloudContainer::everythingChanged, this, [this] {
        requestImport();
        requestExport();
    }));
    // A change of account may end a refusal: the import asks the server again and, when it
    // succeeds, clears m_accountHeld so that exports go out.
    m_connections.push_back(connect(&m_cloud, &CloudContainer::accountChanged, this, [this] {
        requestImport();
        requestExport();
    }));
    // The first import below may read the server before the listener listens: what changed in
    // between is told to nobody, so once it listens the server is read again.
    m_connections.push_back(
        connect(&m_cloud, &CloudContainer::listening, this, [this](bool resumed) {
            if (!resumed) {
                requestImport();
            }
        }));
    m_cloud.startListening();
    m_backstopTimer.start();
    // Both flags are set directly instead of through requestExport(), so the first export does not
    // wait for the export delay. drain() starts at once and runs on by itself after its first
    // await; its task is not awaited here.
    m_wantImport = true;
    m_wantExport = true;
    ++m_importRequested;
    ++m_exportRequested;
    drain();
    return true;
}

// Ends the triggers, not the work: a drain() that is waiting for the server goes on when its
// answer comes. The lock descriptor also stays open, until the destructor closes it.
void MirroringEngine::stop()
{
    m_lockTimer.stop();
    if (!m_running) {
        return;
    }
    m_running = false;
    if (m_commitObserver) {
        m_store.removeRemoteChangeObserver(*m_commitObserver);
        m_commitObserver.reset();
    }
    for (const QMetaObject::Connection &connection : m_connections) {
        disconnect(connection);
    }
    m_connections.clear();
    m_cloud.stopListening();
    m_backstopTimer.stop();
    m_exportTimer.stop();
    m_retryTimer.stop();
}

void MirroringEngine::requestExport()
{
    // A running timer is left alone, so the delay counts from the first commit of a group.
    if (!m_exportTimer.isActive()) {
        m_exportTimer.start();
    }
}

void MirroringEngine::requestImport()
{
    // During a running drain() the call below returns at once, but the flag stays set and the
    // running loop picks it up in its next round.
    m_wantImport = true;
    ++m_importRequested;
    drain();
}

// Raises the request counter, starts drain() and waits until the done counter has caught up. It
// needs the lock but not a running engine. A failed import or export also counts as done and
// answers false; at the timeout the answer is false too, while the work itself goes on.
QCoro::Task<bool> MirroringEngine::runNow(bool import, std::chrono::milliseconds timeout)
{
    if (!tryLock()) {
        co_return false;
    }
    std::weak_ptr<int> alive = m_alive;
    quint64 target = 0;
    if (import) {
        m_wantImport = true;
        // The number of this very request. If request 3 is being served when this call makes
        // request 4, the running import finishes as 3, which does not satisfy the call; the flag
        // set above makes the loop run again, and that run finishes as 4.
        target = ++m_importRequested;
    } else {
        m_wantExport = true;
        target = ++m_exportRequested;
    }
    drain();
    QElapsedTimer clock;
    clock.start();
    while (!alive.expired() && (import ? m_importDone : m_exportDone) < target) {
        const auto left = timeout - std::chrono::milliseconds(clock.elapsed());
        if (left.count() <= 0) {
            co_return false;
        }
        // Looked at every few milliseconds: an awaited signal with a timeout can be delivered to
        // a waiter that timed out already.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
    // Checked before the result is read, because the loop also ends when the engine is destroyed.
    if (alive.expired()) {
        co_return false;
    }
    // Read before the await below, after which the engine may be gone or another run may have
    // replaced the result.
    const bool ok = import ? m_lastImportOk : m_lastExportOk;
    // The work's events go out through the application's queue: the answer comes after them, so
    // neither a caller that looks at them next nor a process that ends with the call misses one.
    co_await AfterPostedCalls {};
    co_return ok;
}

// Empty means that the store is not mirrored. With a name listed twice the first entry decides.
std::optional<DatabaseScope> MirroringEngine::scopeOf(const QString &storeName) const
{
    for (const MirroredStore &mirrored : m_options.stores) {
        if (mirrored.storeName == storeName) {
            return mirrored.scope;
        }
    }
    return std::nullopt;
}

std::optional<QString> MirroringEngine::storeFor(DatabaseScope scope) const
{
    for (const MirroredStore &mirrored : m_options.stores) {
        if (mirrored.scope == scope) {
            return mirrored.storeName;
        }
    }
    return std::nullopt;
}

QString MirroringEngine::recordType(const QString &entityName)
{
    return QStringLiteral("CD_") + entityName;
}

// Null attributes have no entry, and mergeConflicts() relies on this: a key missing here but
// present in the last known fields means that the value was cleared locally.
std::map<QString, FieldValue> MirroringEngine::fieldsOf(const ManagedObject &object)
{
    std::map<QString, FieldValue> fields;
    for (const AttributeDescription &attribute : object.entity().attributes()) {
        if (std::optional<FieldValue> value = fieldOf(object, attribute)) {
            fields.emplace(fieldKey(attribute.name), std::move(*value));
        }
    }
    return fields;
}

const EntityDescription *MirroringEngine::entityForType(const QString &type) const
{
    // The reverse of recordType(): "CD_Note" looks up the entity "Note". A type without the
    // prefix, such as the share record's "cloudkit.share", gives null, and the callers skip it.
    if (!type.startsWith(QLatin1String("CD_"))) {
        return nullptr;
    }
    return m_store.model().entity(type.mid(3));
}

ManagedObjectContext &MirroringEngine::context()
{
    // Made on first use and again after resetContext(). Since a failure can replace it, the write
    // scopes that run after an await call context() anew instead of keeping a reference from
    // before.
    if (!m_context) {
        m_context = m_store.newBackgroundContext();
        // The author is what stops an echo: exportStore() passes over transactions with this name,
        // so imported objects, and those deleted for a lost zone, are not sent back as local
        // changes.
        m_context->setTransactionAuthor(CloudMirroringContainer::engineAuthor());
    }
    return *m_context;
}

void MirroringEngine::resetContext()
{
    // Drops the context with whatever a failed write left unsaved in it; otherwise the next save()
    // would write those leftovers along.
    m_context.reset();
}

std::set<QString> MirroringEngine::locallyChanged(const ManagedObject &object,
                                                  const MirroredRecord &entry) const
{
    std::set<QString> changed;
    for (const AttributeDescription &attribute : object.entity().attributes()) {
        // Without last known fields nothing proves that a value came from the server, so every
        // attribute counts as changed here and an import overwrites none of them.
        if (!entry.lastKnownFields) {
            changed.insert(attribute.name);
            continue;
        }
        // Compared in field form. With a last known title "A" and "B" in the object the title is
        // changed; an attribute null here and absent there is not.
        if (fieldOf(object, attribute)
            != lookUp(*entry.lastKnownFields, fieldKey(attribute.name))) {
            changed.insert(attribute.name);
        }
    }
    return changed;
}

// Writes the server's fields into the object except for the attributes in keep. A field the record
// lacks sets its attribute to null; a field of the wrong type leaves the old value. Nothing is
// saved here: the caller does that.
void MirroringEngine::applyFields(ManagedObject &object,
                                  const std::map<QString, FieldValue> &fields,
                                  const std::set<QString> &keep)
{
    for (const AttributeDescription &attribute : object.entity().attributes()) {
        if (keep.count(attribute.name)) {
            continue;
        }
        const std::optional<FieldValue> field = lookUp(fields, fieldKey(attribute.name));
        QVariant value;
        if (field) {
            const std::optional<QVariant> converted = valueOf(*field, attribute.type);
            if (!converted) {
                // Outside input: a value that does not fit the attribute is not stored.
                qCWarning(mirroringLog).noquote()
                    << QStringLiteral("The server's field %1 of a %2 record has the wrong type; "
                                      "it is not stored")
                           .arg(fieldKey(attribute.name), object.entityName());
                continue;
            }
            value = *converted;
        }
        // Equal values are not written again, so a record that brings nothing new does not mark
        // the object as changed.
        if (fieldOf(object, attribute) == field) {
            continue;
        }
        object.setValue(attribute.name, value);
    }
}

// Posts the end of a piece of work. It carries the same start date as the event postStart() sent
// before it, and an empty error means success.
void MirroringEngine::post(CloudMirroringEvent::Type type, const QString &storeName,
                           const QDateTime &start, std::optional<QString> error)
{
    CloudMirroringEvent event;
    event.type = type;
    event.storeName = storeName;
    event.startDate = start;
    event.endDate = QDateTime::currentDateTimeUtc();
    event.succeeded = !error;
    event.errorMessage = error.value_or(QString());
    m_store.postMirroringEvent(event);
}

namespace {

void postStart(PersistentContainer &store, CloudMirroringEvent::Type type, const QString &storeName,
               const QDateTime &start)
{
    CloudMirroringEvent event;
    event.type = type;
    event.storeName = storeName;
    event.startDate = start;
    store.postMirroringEvent(event);
}

} // namespace

void MirroringEngine::noteAccountRefused()
{
    // Tells the cloud layer once per refusal. The flag stays up until an import succeeds, so
    // repeated retries against the same refusal do not ask for the account check again and again.
    if (m_accountHeld) {
        return;
    }
    m_accountHeld = true;
    // A success that ended after the last account check may show the account as good; the
    // check is made again now that no more can come.
    m_cloud.noteAccountRefused();
}

void MirroringEngine::scheduleRetry()
{
    ++m_failures;
    // Doubles from 500 ms: 250 << 1 is 500 for the first failure, 250 << 2 is 1000 for the second,
    // and the seventh gives 32000, cut to 30000. Capping the shift at 7 keeps the number from
    // overflowing however long the server is away.
    const int pause = std::min(30000, 250 << std::min(m_failures, 7));
    m_retryTimer.start(pause);
}

QCoro::Task<> MirroringEngine::untilIdle()
{
    std::weak_ptr<int> alive = m_alive;
    // Waits only for the drain() that is running. It does not keep a new one from starting: a
    // count in m_sharing does that.
    while (!alive.expired() && m_draining) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
}

void MirroringEngine::endShare()
{
    // Requests made while m_sharing was above zero only left their flags behind, because drain()
    // returned at once. The last share to end starts the work they asked for.
    if (--m_sharing == 0) {
        drain();
    }
}

// The only place where setup, imports and exports run, one after another, so none of them meets
// another halfway through. A round ends the loop when something failed, and the rest is left to
// the retry timer.
QCoro::Task<> MirroringEngine::drain()
{
    // A second call returns here, without the lock nothing is sent or fetched, and while a share
    // is being made the records must not move under it.
    if (m_draining || m_lockFd < 0 || m_sharing > 0) {
        co_return;
    }
    m_draining = true;
    std::weak_ptr<int> alive = m_alive;
    bool failed = false;
    // The flags are read again after each round, so a request that came in during an await is
    // served before the loop ends. A share that starts meanwhile stops it after the current round.
    while (!alive.expired() && !failed && m_sharing == 0
           && (m_wantImport || m_wantExport || !m_setUp)) {
        try {
            if (!m_setUp) {
                // m_setUp becomes true only after success, so a setup that throws is tried again
                // by the next drain().
                co_await setUp();
                if (alive.expired()) {
                    co_return;
                }
                m_setUp = true;
            }
            if (m_wantExport && m_accountHeld) {
                // The server refused the account last time: an import asks it again first.
                m_wantImport = true;
            }
            if (m_wantImport) {
                // Cleared before the work starts, not after: a notification arriving during the
                // import sets it again and leads to another round, where clearing it afterwards
                // would swallow that notification.
                m_wantImport = false;
                const quint64 target = m_importRequested;
                bool ok = true;
                bool anyImported = false;
                for (const MirroredStore &mirrored : m_options.stores) {
                    const QDateTime start = QDateTime::currentDateTimeUtc();
                    postStart(m_store, CloudMirroringEvent::Type::Import, mirrored.storeName,
                              start);
                    try {
                        co_await importStore(mirrored);
                        if (alive.expired()) {
                            co_return;
                        }
                        anyImported = true;
                        // A successful import is what proves the account good again; the export
                        // further down may then run in this same round.
                        m_accountHeld = false;
                        post(CloudMirroringEvent::Type::Import, mirrored.storeName, start, {});
                    } catch (const std::exception &error) {
                        if (alive.expired()) {
                            co_return;
                        }
                        // A store that fails does not stop the next one, unless the account was
                        // refused. One failure still makes the whole import count as failed and be
                        // repeated for all stores.
                        ok = false;
                        post(CloudMirroringEvent::Type::Import, mirrored.storeName, start,
                             describe(error));
                        resetContext();
                        if (isAccountRefusal(error)) {
                            noteAccountRefused();
                            // The other stores would be refused alike.
                            break;
                        }
                    }
                }
                // The counters and the result are set before workFinished(), so whoever is told by
                // the signal finds them up to date. The number taken at the start is used, because
                // requests made since then were not served.
                m_importDone = target;
                m_lastImportOk = ok;
                if (!ok) {
                    m_wantImport = true;
                    failed = true;
                }
                emit workFinished();
                // Only a store that imported can have news; a failure is no news.
                if (anyImported) {
                    emit imported();
                    RemoteNotifications::shared().post(
                        {{QStringLiteral("ck"), QVariantMap {{QStringLiteral("ce"), 1}}}},
                        [](BackgroundFetchResult) {});
                }
            }
            // Reached with the flag still up when the import above was refused, or failed for
            // another reason after an earlier refusal. m_wantExport stays set, so the export goes
            // out after a later import succeeds.
            if (m_wantExport && m_accountHeld) {
                // The account is still refused: an export would be refused the same way, or,
                // with nothing to send, would tell of a sync that never reached the server. It
                // waits for the account.
                m_exportDone = m_exportRequested;
                m_lastExportOk = false;
                failed = true;
                emit workFinished();
            }
            // Even after a failed import: what was saved here may still go out.
            if (m_wantExport && !m_accountHeld) {
                m_wantExport = false;
                const quint64 target = m_exportRequested;
                bool ok = true;
                for (const MirroredStore &mirrored : m_options.stores) {
                    const QDateTime start = QDateTime::currentDateTimeUtc();
                    postStart(m_store, CloudMirroringEvent::Type::Export, mirrored.storeName,
                              start);
                    // Collects what was left out without stopping the export. Such an export is
                    // posted with an error message, yet ok stays true, so single refused records
                    // do not set off retries.
                    Report report;
                    try {
                        co_await exportStore(mirrored, report);
                        if (alive.expired()) {
                            co_return;
                        }
                        post(CloudMirroringEvent::Type::Export, mirrored.storeName, start,
                             report.problems.isEmpty()
                                 ? std::nullopt
                                 : std::optional(report.problems.join(QLatin1Char('\n'))));
                    } catch (const std::exception &error) {
                        if (alive.expired()) {
                            co_return;
                        }
                        ok = false;
                        report.problems.prepend(describe(error));
                        post(CloudMirroringEvent::Type::Export, mirrored.storeName, start,
                             report.problems.join(QLatin1Char('\n')));
                        resetContext();
                        if (isAccountRefusal(error)) {
                            noteAccountRefused();
                            break;
                        }
                    }
                }
                m_exportDone = target;
                m_lastExportOk = ok;
                if (!ok) {
                    // Asks for the whole export again. Stores that did succeed have moved their
                    // positions, so for them the repetition reads only what is newer.
                    m_wantExport = true;
                    failed = true;
                }
                // Ends this round's export. The loop condition then sees whether sendZone() asked
                // for an import, or a new commit for another export.
                emit workFinished();
            }
        } catch (const std::exception &error) {
            if (alive.expired()) {
                co_return;
            }
            // Comes here mostly from setUp(). The done counters do not move, so a waiting runNow()
            // keeps waiting through the retries until one works or its timeout ends.
            qCWarning(mirroringLog).noquote() << "Mirroring setup failed:" << describe(error);
            resetContext();
            failed = true;
            emit workFinished();
        }
    }
    if (alive.expired()) {
        co_return;
    }
    // Lowered before the retry is planned, since the next drain() would otherwise return at its
    // first check.
    m_draining = false;
    if (failed) {
        scheduleRetry();
    } else {
        // A clean run resets the pause, so the next failure starts again at 500 ms.
        m_failures = 0;
    }
}

QCoro::Task<> MirroringEngine::setUp()
{
    std::weak_ptr<int> alive = m_alive;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const QString firstStore
        = m_options.stores.empty() ? QString() : m_options.stores.front().storeName;
    postStart(m_store, CloudMirroringEvent::Type::Setup, firstStore, start);
    try {
        // Only the private database needs a zone made in advance; with a shared store alone, setup
        // asks nothing of the server and succeeds.
        if (storeFor(DatabaseScope::privateScope)) {
            std::vector<QString> names {CloudMirroringContainer::mirroringZone().zoneName};
            co_await m_cloud.privateCloudDatabase().saveZones(std::move(names));
        }
    } catch (const std::exception &error) {
        if (!alive.expired()) {
            post(CloudMirroringEvent::Type::Setup, firstStore, start, describe(error));
        }
        // Thrown on so that drain() counts it as a failure and sets up again later.
        throw;
    }
    if (alive.expired()) {
        co_return;
    }
    post(CloudMirroringEvent::Type::Setup, firstStore, start, {});
}

// --- Export

QCoro::Task<> MirroringEngine::exportStore(const MirroredStore &mirrored, Report &report)
{
    std::weak_ptr<int> alive = m_alive;
    const QString &storeName = mirrored.storeName;
    const std::optional<QString> positionText = m_ledger.value(storeName, kExportPosition);
    bool ok = false;
    const qint64 position = positionText ? positionText->toLongLong(&ok) : 0;
    const std::optional<qint64> purged = m_store.historyPurgedThrough(storeName);
    // The first run with a server, or a history that no longer reaches back: everything the
    // server does not have yet goes out from a full scan.
    const bool fullScan = !positionText || !ok || (purged && *purged > position);

    ManagedObjectContext &objects = context();
    // A full scan still reads all the history that is left: it supplies the newest timestamp for
    // the next position and the deletions, which no scan of existing objects could show.
    const std::vector<HistoryTransaction> history = objects.historyTransactionsAfterMicroseconds(
        fullScan ? std::numeric_limits<qint64>::min() : position);
    qint64 newest = fullScan ? 0 : position;
    // The last change of each object since the position decides: deleted or there.
    std::map<ObjectId, bool> touched;
    for (const HistoryTransaction &transaction : history) {
        if (transaction.storeName != storeName) {
            continue;
        }
        // Raised before the author check, so the position also moves past the engine's own
        // transactions and they are not read again each time.
        newest = std::max(newest, transaction.timestampMicroseconds);
        if (transaction.author == CloudMirroringContainer::engineAuthor()) {
            continue;
        }
        for (const HistoryChange &change : transaction.changes) {
            touched[change.objectId] = change.type == HistoryChange::Type::Delete;
        }
    }
    std::map<ObjectId, MirroredRecord> known;
    for (auto &[id, entry] : m_ledger.records(storeName)) {
        known.emplace(id, std::move(entry));
    }
    // Objects already read (by the full scan), so each is not read again one by one.
    std::map<ObjectId, ManagedObjectPtr> scanned;
    if (fullScan) {
        for (const EntityDescription &entity : m_store.model().entities()) {
            FetchRequest request(entity.name());
            request.affectedStores = {storeName};
            for (const ManagedObjectPtr &object : objects.fetch(request)) {
                const auto found = known.find(object->objectId());
                // Only objects the server has not confirmed: those without a ledger entry, or with
                // a name but no change tag because an earlier send never finished. emplace()
                // leaves an entry from the history as it is.
                if (found == known.end() || !found->second.changeTag) {
                    touched.emplace(object->objectId(), false);
                }
                scanned.emplace(object->objectId(), object);
            }
        }
    }

    // By zone key.
    std::map<QString, RecordZoneId> zones;
    std::map<QString, std::vector<Outgoing>> saves;
    std::map<QString, std::vector<OutgoingDelete>> deletes;
    std::vector<std::pair<ObjectId, MirroredRecord>> named;
    const bool privateStore = mirrored.scope == DatabaseScope::privateScope;
    for (const auto &[id, deleted] : touched) {
        const auto found = known.find(id);
        ManagedObjectPtr object;
        if (!deleted) {
            const auto read = scanned.find(id);
            object = read != scanned.end() ? read->second : objects.existingObject(id);
        }
        // Deleted according to the history, or no longer found now. A ledger entry means the
        // server may hold the record, so a deletion goes out; an object created and deleted
        // between two exports has none, and nothing is sent.
        if (!object) {
            if (found != known.end()) {
                const QString key = MirroringLedger::zoneKey(found->second.zone);
                zones.emplace(key, found->second.zone);
                deletes[key].push_back(OutgoingDelete {id, found->second});
            }
            continue;
        }
        MirroredRecord entry;
        if (found != known.end()) {
            // A known record keeps its name and zone, so an object that was shared is sent to its
            // share's zone and not to the mirroring zone.
            entry = found->second;
        } else if (privateStore) {
            // The record's name is kept before its first send, so a send repeated after a crash
            // saves the same record again instead of a second one.
            entry.recordName = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            entry.zone = CloudMirroringContainer::mirroringZone();
            named.emplace_back(id, entry);
        } else {
            // An object of the shared store belongs to a share zone only once it is shared
            // into one.
            continue;
        }
        Outgoing outgoing;
        outgoing.id = id;
        outgoing.localFields = fieldsOf(*object);
        outgoing.record
            = Record(recordType(object->entityName()), RecordId {entry.recordName, entry.zone});
        outgoing.record.setFields(outgoing.localFields);
        // The tag of the last known save goes along, so the server can answer serverRecordChanged
        // when someone else saved in between. A record never confirmed has none.
        outgoing.record.setChangeTag(entry.changeTag);
        outgoing.entry = entry;
        try {
            // The result is thrown away: this only tests whether the fields can be encoded. A
            // record that cannot be is reported and left out here, so it does not make its whole
            // batch fail later.
            recordcoding::encodeFields(outgoing.localFields);
        } catch (const CloudError &error) {
            report.problems.append(QStringLiteral("The record %1 was not sent: %2")
                                       .arg(entry.recordName, describe(error)));
            continue;
        }
        const QString key = MirroringLedger::zoneKey(entry.zone);
        zones.emplace(key, entry.zone);
        saves[key].push_back(std::move(outgoing));
    }
    // Committed in a scope of its own before anything is sent, because a name kept only in memory
    // would be lost in a crash after the server had already saved the record.
    if (!named.empty()) {
        m_store.performWriteScope([&] {
            for (const auto &[id, entry] : named) {
                m_ledger.setRecord(storeName, id, entry);
            }
        });
    }
    // The position moves only with the tags of the last answer that completes it, in one
    // transaction: a crash before that commit sends the history after the old position again.
    std::optional<qint64> nextPosition;
    // Stays empty when there was neither newer history nor a scan, so an idle export writes
    // nothing.
    if (newest != position || fullScan) {
        nextPosition = newest;
    }
    std::size_t zonesLeft = zones.size();
    for (const auto &[key, zone] : zones) {
        --zonesLeft;
        // Only the last zone gets the position. With three zones zonesLeft runs 2, 1, 0, and only
        // the third send may write it; if the second fails, the old position stands and all three
        // are looked at again.
        const std::optional<qint64> lastZone = zonesLeft == 0 ? nextPosition : std::nullopt;
        co_await sendZone(mirrored, zone, std::move(saves[key]), std::move(deletes[key]), report,
                          lastZone);
        if (alive.expired()) {
            co_return;
        }
    }
    // Without this, a history made up only of the engine's own writes would be read again at each
    // export.
    if (zones.empty() && nextPosition) {
        // Nothing to send (the engine's own writes, or changes of objects never sent).
        m_store.performWriteScope([&] { writePosition(storeName, *nextPosition); });
    }
}

// To be called inside a write scope, so that position and pin change together. The pin holds the
// same number: were it ahead of the position, history not yet exported could be purged.
void MirroringEngine::writePosition(const QString &storeName, qint64 position)
{
    m_ledger.setValue(storeName, kExportPosition, QString::number(position));
    // The history after the position stays until it is exported.
    m_store.setBookkeepingValue(storeName, PersistentContainer::historyPinKind(), kPinClient,
                                QString::number(position));
}

// Sends one zone's changes in batches and records each answer before the next batch goes out.
// Errors that can be settled (conflicts, refused records, missing permission, a missing zone) are
// dealt with here and the batch is tried again; others are thrown to drain(). completes is the
// position to write with the last batch.
QCoro::Task<> MirroringEngine::sendZone(const MirroredStore &mirrored, RecordZoneId zone,
                                        std::vector<Outgoing> allSaves,
                                        std::vector<OutgoingDelete> allDeletes, Report &report,
                                        std::optional<qint64> completes)
{
    std::weak_ptr<int> alive = m_alive;
    CloudDatabase &database = m_cloud.database(mirrored.scope);
    const QString &storeName = mirrored.storeName;
    std::size_t nextSave = 0;
    std::size_t nextDelete = 0;
    bool madeZone = false;
    if (allSaves.empty() && allDeletes.empty() && completes) {
        m_store.performWriteScope([&] { writePosition(storeName, *completes); });
    }
    while (nextSave < allSaves.size() || nextDelete < allDeletes.size()) {
        std::vector<Outgoing> saves;
        std::vector<OutgoingDelete> deletes;
        // Saves fill a batch first and deletions take the room left: 350 saves and 30 deletions
        // make one batch of 200 saves and one of 150 saves with 30 deletions.
        while (saves.size() + deletes.size() < kBatch && nextSave < allSaves.size()) {
            saves.push_back(std::move(allSaves[nextSave++]));
        }
        while (saves.size() + deletes.size() < kBatch && nextDelete < allDeletes.size()) {
            deletes.push_back(std::move(allDeletes[nextDelete++]));
        }
        std::vector<ObjectId> deletedThere;
        std::optional<CloudDatabase::Modification> answer;
        // If this counter differs after the answer, a share may have given some of these objects a
        // new zone in the ledger while the batch was under way.
        const quint64 sharesBefore = m_shares;
        // Each round sends what is left of the batch after the last error was dealt with. The
        // limit keeps records that change faster than they can be merged from holding this loop
        // for ever.
        for (int attempt = 0; attempt < 8 && !answer; ++attempt) {
            std::vector<Record> records;
            for (const Outgoing &save : saves) {
                records.push_back(save.record);
            }
            std::vector<RecordId> ids;
            for (const OutgoingDelete &gone : deletes) {
                ids.push_back(RecordId {gone.entry.recordName, gone.entry.zone});
            }
            // Everything was refused, put back or found deleted. An empty answer still leads to
            // the write scope below, which records the deletions found on the server and, in the
            // last batch, the position.
            if (records.empty() && ids.empty()) {
                answer = CloudDatabase::Modification {};
                break;
            }
            // The error is carried out of the catch block because C++ allows no co_await inside a
            // handler, and several cases below have to wait for the server.
            std::optional<CloudError> failure;
            try {
                answer = co_await database.modifyRecords(std::move(records), std::move(ids));
            } catch (const CloudError &error) {
                failure = error;
            }
            if (alive.expired()) {
                co_return;
            }
            if (!failure) {
                break;
            }
            switch (failure->code()) {
            case CloudError::Code::serverRecordChanged:
                // Narrows saves to what is still to be sent, with merged fields and fresh tags,
                // and adds to deletedThere across the rounds.
                co_await mergeConflicts(database, saves, deletedThere);
                if (alive.expired()) {
                    co_return;
                }
                continue;
            case CloudError::Code::permissionFailure:
                co_await putBack(mirrored, database, saves, deletes, report);
                if (alive.expired()) {
                    co_return;
                }
                // putBack() has settled these changes locally, so nothing of the batch remains to
                // be sent; the next round ends with the empty answer.
                saves.clear();
                deletes.clear();
                continue;
            case CloudError::Code::limitExceeded:
            case CloudError::Code::invalidArguments: {
                // When the server names the item, only that save is dropped and the others are
                // tried again. An index missing or beyond the saves cannot be pinned to a save,
                // and the whole batch is given up.
                const int index = failure->itemIndex.value_or(-1);
                if (index >= 0 && std::size_t(index) < saves.size()) {
                    report.problems.append(
                        QStringLiteral("The record %1 was refused: %2")
                            .arg(saves[std::size_t(index)].entry.recordName, describe(*failure)));
                    saves.erase(saves.begin() + index);
                    continue;
                }
                report.problems.append(QStringLiteral("A batch of %1 records was refused: %2")
                                           .arg(saves.size() + deletes.size())
                                           .arg(describe(*failure)));
                saves.clear();
                deletes.clear();
                continue;
            }
            case CloudError::Code::zoneNotFound:
                if (mirrored.scope == DatabaseScope::privateScope
                    && zone == CloudMirroringContainer::mirroringZone() && !madeZone) {
                    // Made at most once for each sendZone() call: if the zone is still missing
                    // after that, the batch is given up as for any other zone that is gone.
                    madeZone = true;
                    std::vector<QString> names {zone.zoneName};
                    co_await database.saveZones(std::move(names));
                    if (alive.expired()) {
                        co_return;
                    }
                    continue;
                }
                // A share that ended or was left: the import takes its objects away.
                report.problems.append(
                    QStringLiteral("The zone %1 is gone; its changes were not sent")
                        .arg(zone.zoneName));
                // Only sets the flag and the counter here, because drain() is already running; its
                // next round does the import.
                requestImport();
                saves.clear();
                deletes.clear();
                continue;
            default:
                // Network, account and other errors end the export of this store. The position has
                // not moved, so the next run sends the remaining changes again.
                throw *failure;
            }
        }
        if (!answer) {
            throw CloudError(CloudError::Code::serverRecordChanged,
                             QStringLiteral("the records kept changing on the server"));
        }
        const CloudDatabase::Modification done = *answer;
        const bool sharedMeanwhile = m_shares != sharesBefore;
        std::vector<std::pair<ObjectId, bool>> keepObjects;
        try {
            m_store.performWriteScope([&] {
                ManagedObjectContext &objects = context();
                // The answer's saved records are matched to the saves by place. The second bound
                // covers the empty answer of a batch with nothing left to send.
                for (std::size_t i = 0; i < saves.size() && i < done.saved.size(); ++i) {
                    Outgoing &save = saves[i];
                    const std::optional<MirroredRecord> now
                        = sharedMeanwhile ? m_ledger.record(storeName, save.id) : std::nullopt;
                    if (now && now->zone != save.entry.zone) {
                        // Shared into another zone while this went out: that record is the one
                        // the object has now; the next export sends its changes there.
                        continue;
                    }
                    MirroredRecord entry = save.entry;
                    entry.changeTag = done.saved[i].changeTag();
                    // The fields as sent, not as the object has them now. If the title "A" was
                    // sent and the user typed "B" meanwhile, "B" differs from the known "A" and
                    // still counts as a local change for the next import or conflict.
                    entry.lastKnownFields = save.record.fields();
                    if (save.merged) {
                        // The server's other properties come here too, where nobody changed
                        // the object since it was read.
                        if (ManagedObjectPtr object = objects.existingObject(save.id)) {
                            std::set<QString> keep;
                            for (const AttributeDescription &attribute :
                                 object->entity().attributes()) {
                                // Compared with the fields read at the start of the export: an
                                // attribute that differs was edited while the batch was under way,
                                // and the merged value must not overwrite it.
                                if (fieldOf(*object, attribute)
                                    != lookUp(save.localFields, fieldKey(attribute.name))) {
                                    keep.insert(attribute.name);
                                }
                            }
                            applyFields(*object, save.record.fields(), keep);
                        }
                    }
                    m_ledger.setRecord(storeName, save.id, entry);
                }
                for (const OutgoingDelete &gone : deletes) {
                    // Forgetting the entry means that the server's later notice of this deletion
                    // finds no object by that name and changes nothing.
                    m_ledger.setRecord(storeName, gone.id, std::nullopt);
                }
                // Deleted on the server while changed here: the deletion wins.
                for (const ObjectId &id : deletedThere) {
                    if (ManagedObjectPtr object = objects.existingObject(id)) {
                        objects.deleteObject(object);
                    }
                    m_ledger.setRecord(storeName, id, std::nullopt);
                }
                // Objects, ledger and position commit together in this scope. Were the position
                // saved first, a crash would leave changes behind it whose new tags were never
                // recorded.
                objects.save();
                const bool last = nextSave >= allSaves.size() && nextDelete >= allDeletes.size();
                if (last && completes) {
                    writePosition(storeName, *completes);
                }
            });
        } catch (...) {
            // The scope did not complete, so the objects changed in memory must not reach the next
            // save().
            resetContext();
            throw;
        }
    }
}

// Fetches the server's version of every save in the batch and works out what to send next. Since
// localFields and the last known fields are not changed here, a second conflict merges afresh from
// the server's newest version.
QCoro::Task<> MirroringEngine::mergeConflicts(CloudDatabase &database, std::vector<Outgoing> &saves,
                                              std::vector<ObjectId> &deletedThere)
{
    std::vector<RecordId> ids;
    for (const Outgoing &save : saves) {
        ids.push_back(save.record.recordId());
    }
    const std::vector<RecordResult> results = co_await database.fetchRecords(ids);
    std::vector<Outgoing> kept;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        Outgoing &save = saves[i];
        const std::optional<Record> &server = i < results.size() ? results[i].record : std::nullopt;
        if (!server) {
            // Missing on the server: a tag shows that the record was once saved there, so someone
            // deleted it. Without a tag it never was confirmed, and it stays in the batch as new.
            if (save.record.changeTag()) {
                deletedThere.push_back(save.id);
                continue;
            }
            kept.push_back(std::move(save));
            continue;
        }
        // This record is not the one in conflict; it goes out again unchanged.
        if (server->changeTag() == save.record.changeTag()) {
            kept.push_back(std::move(save));
            continue;
        }
        // Properties changed here since the last export stay; the rest is the server's.
        std::map<QString, FieldValue> merged = server->fields();
        std::set<QString> keys;
        // Keys from both sides are needed: a field cleared here exists only in the last known
        // fields, and looking at the local ones alone would bring the server's value back.
        for (const auto &[key, value] : save.localFields) {
            keys.insert(key);
        }
        if (save.entry.lastKnownFields) {
            for (const auto &[key, value] : *save.entry.lastKnownFields) {
                keys.insert(key);
            }
        }
        for (const QString &key : keys) {
            const std::optional<FieldValue> local = lookUp(save.localFields, key);
            // Last known title "A" and note "x", here title "B" and note "x", on the server title
            // "A" and note "y": only the title changed here, so "B" is kept and "y" taken. When
            // both sides changed the same field, the local value wins.
            const bool changedHere
                = !save.entry.lastKnownFields || local != lookUp(*save.entry.lastKnownFields, key);
            if (!changedHere) {
                continue;
            }
            if (local) {
                merged[key] = *local;
            } else {
                merged.erase(key);
            }
        }
        save.record.setFields(std::move(merged));
        // With the server's current tag the next attempt counts as a save on top of that version;
        // the old tag would meet the same conflict again.
        save.record.setChangeTag(server->changeTag());
        // Tells sendZone() that the record now holds values the local object has not seen, to be
        // written into it once the server has accepted them.
        save.merged = true;
        kept.push_back(std::move(save));
    }
    saves = std::move(kept);
}

// Undoes local changes the user was not allowed to make: edited objects take the server's fields,
// deleted ones are created again, and objects the server does not have are removed.
QCoro::Task<> MirroringEngine::putBack(const MirroredStore &mirrored, CloudDatabase &database,
                                       std::vector<Outgoing> &saves,
                                       std::vector<OutgoingDelete> &deletes, Report &report)
{
    std::weak_ptr<int> alive = m_alive;
    std::vector<RecordId> ids;
    for (const Outgoing &save : saves) {
        ids.push_back(save.record.recordId());
    }
    for (const OutgoingDelete &gone : deletes) {
        ids.push_back(RecordId {gone.entry.recordName, gone.entry.zone});
    }
    std::vector<RecordResult> results;
    try {
        results = co_await database.fetchRecords(ids);
    } catch (const CloudError &error) {
        // A zone that is gone leaves results empty, and below each item then counts as missing on
        // the server.
        if (error.code() != CloudError::Code::zoneNotFound) {
            throw;
        }
    }
    if (alive.expired()) {
        co_return;
    }
    const QString &storeName = mirrored.storeName;
    report.problems.append(QStringLiteral("The server refused %1 change(s) in the zone %2 for want "
                                          "of permission; the server's version was put back")
                               .arg(saves.size() + deletes.size())
                               .arg(ids.empty() ? QString() : ids.front().zoneId.zoneName));
    try {
        m_store.performWriteScope([&] {
            ManagedObjectContext &objects = context();
            // One index runs through both loops, because the ids were asked for in this order:
            // first the saves, then the deletions. With 3 saves, the first deletion's answer is
            // results[3].
            std::size_t index = 0;
            for (const Outgoing &save : saves) {
                const std::optional<Record> &server
                    = index < results.size() ? results[index].record : std::nullopt;
                ++index;
                ManagedObjectPtr object = objects.existingObject(save.id);
                if (!server) {
                    if (object) {
                        objects.deleteObject(object);
                    }
                    m_ledger.setRecord(storeName, save.id, std::nullopt);
                    continue;
                }
                if (object) {
                    // Nothing is kept here, unlike in an import: local edits to this object are
                    // what the server refused.
                    applyFields(*object, server->fields(), {});
                }
                MirroredRecord entry = save.entry;
                entry.changeTag = server->changeTag();
                entry.lastKnownFields = server->fields();
                m_ledger.setRecord(storeName, save.id, entry);
            }
            std::vector<std::pair<ManagedObjectPtr, MirroredRecord>> restored;
            for (const OutgoingDelete &gone : deletes) {
                const std::optional<Record> &server
                    = index < results.size() ? results[index].record : std::nullopt;
                ++index;
                // The old object ID is gone for good. The entry goes even when the record cannot
                // be restored; a restored object gets a new entry under its new ID.
                m_ledger.setRecord(storeName, gone.id, std::nullopt);
                const EntityDescription *entity
                    = server ? entityForType(server->recordType()) : nullptr;
                if (!entity) {
                    continue;
                }
                ManagedObjectPtr object = objects.insertObject(entity->name());
                objects.assign(object, storeName);
                applyFields(*object, server->fields(), {});
                MirroredRecord entry = gone.entry;
                entry.changeTag = server->changeTag();
                entry.lastKnownFields = server->fields();
                restored.emplace_back(object, entry);
            }
            objects.save();
            // Written after save() because the ID of a newly inserted object is read only then;
            // the scope still commits both together.
            for (const auto &[object, entry] : restored) {
                m_ledger.setRecord(storeName, object->objectId(), entry);
            }
        });
    } catch (...) {
        resetContext();
        throw;
    }
}

// --- Import

void MirroringEngine::removeZoneLocally(const QString &storeName, const RecordZoneId &zone)
{
    try {
        // Objects, their entries and the zone leave in one scope, so an interrupted removal does
        // not leave objects without the zone that says what may be done with them. The deletions
        // carry the engine's author and are not exported.
        m_store.performWriteScope([&] {
            ManagedObjectContext &objects = context();
            for (const auto &[id, entry] : m_ledger.records(storeName)) {
                if (entry.zone != zone) {
                    continue;
                }
                if (ManagedObjectPtr object = objects.existingObject(id)) {
                    objects.deleteObject(object);
                }
                m_ledger.setRecord(storeName, id, std::nullopt);
            }
            objects.save();
            m_ledger.removeZone(storeName, zone);
        });
    } catch (...) {
        resetContext();
        throw;
    }
}

// Brings the ledger's list of zones up to date first, then reads each zone's share and records. An
// error in one zone ends the import of this store; zones and pages finished before it keep their
// tokens.
QCoro::Task<> MirroringEngine::importStore(const MirroredStore &mirrored)
{
    std::weak_ptr<int> alive = m_alive;
    CloudDatabase &database = m_cloud.database(mirrored.scope);
    const QString &storeName = mirrored.storeName;
    // First the zones: new shares, lost ones.
    for (;;) {
        const std::optional<QString> tokenText = m_ledger.value(storeName, kDatabaseToken);
        std::optional<qint64> token;
        if (tokenText) {
            // No token asks for the events from the beginning, as at a store's first import.
            token = tokenText->toLongLong();
        }
        const DatabaseChanges changes = co_await database.fetchDatabaseChanges(token);
        if (alive.expired()) {
            co_return;
        }
        for (const ZoneEvent &event : changes.events) {
            // In the private database zones appear when created, in the shared one when accepted;
            // the other kind of event is passed over.
            const bool ours = mirrored.scope == DatabaseScope::privateScope;
            if (event.kind == ZoneEvent::Kind::deleted || event.kind == ZoneEvent::Kind::left) {
                if (m_ledger.zone(storeName, event.zoneId)) {
                    removeZoneLocally(storeName, event.zoneId);
                }
            } else if ((ours && event.kind == ZoneEvent::Kind::created)
                       || (!ours && event.kind == ZoneEvent::Kind::accepted)) {
                if (!m_ledger.zone(storeName, event.zoneId)) {
                    // A zone without a change token is read from its start by importZone().
                    m_ledger.setZone(storeName,
                                     MirroredZone {event.zoneId, std::nullopt, std::nullopt});
                }
            }
        }
        // Stored after the page's events were applied: after a crash in between, the page comes
        // again, and the ledger checks above make the repeated events do nothing.
        m_ledger.setValue(storeName, kDatabaseToken, QString::number(changes.token));
        if (!changes.moreComing) {
            break;
        }
    }
    // The mirroring zone is entered even if no event named it, so its records are read in any
    // case.
    if (mirrored.scope == DatabaseScope::privateScope
        && !m_ledger.zone(storeName, CloudMirroringContainer::mirroringZone())) {
        m_ledger.setZone(
            storeName,
            MirroredZone {CloudMirroringContainer::mirroringZone(), std::nullopt, std::nullopt});
    }
    for (const MirroredZone &zone : m_ledger.zones(storeName)) {
        if (zone.zone != CloudMirroringContainer::mirroringZone()) {
            // Who may do what in a share changes without a record changing: asked every time,
            // and before the zone's records come in, so no object of a share is ever in the
            // store without what its share allows (it would pass for an object in no share,
            // which anybody may change). The answer is kept only if the ledger's share is still
            // the one it had when asked: a persist answered meanwhile wrote a newer one than the
            // answer may have read.
            const std::optional<QString> askedTag = shareTagOf(m_ledger.zone(storeName, zone.zone));
            std::optional<Share> share;
            try {
                share = co_await database.fetchShare(zone.zone);
            } catch (const CloudError &error) {
                if (error.code() == CloudError::Code::zoneNotFound) {
                    if (!alive.expired()) {
                        removeZoneLocally(storeName, zone.zone);
                    }
                    continue;
                }
                // unknownItem means that the zone exists without a share; the empty share is then
                // stored, which also removes one that has ended.
                if (error.code() != CloudError::Code::unknownItem) {
                    throw;
                }
            }
            if (alive.expired()) {
                co_return;
            }
            // Read from the ledger again because the zone may have been removed or changed during
            // the await; only the share is replaced, and the change token stays as it is.
            if (std::optional<MirroredZone> latest = m_ledger.zone(storeName, zone.zone);
                latest && shareTagOf(latest) == askedTag) {
                latest->share = share;
                m_ledger.setZone(storeName, *latest);
            }
        }
        co_await importZone(mirrored, zone);
        if (alive.expired()) {
            co_return;
        }
    }
}

// Reads one zone's changes page by page and commits each page with its token. False means that the
// zone is gone, locally or on the server; other errors are thrown. The zone is taken by value, as
// it must outlive the awaits.
QCoro::Task<bool> MirroringEngine::importZone(const MirroredStore &mirrored, MirroredZone zone)
{
    std::weak_ptr<int> alive = m_alive;
    CloudDatabase &database = m_cloud.database(mirrored.scope);
    const QString &storeName = mirrored.storeName;
    std::optional<ZoneChangeToken> token;
    if (zone.changeToken) {
        token = ZoneChangeToken::fromString(*zone.changeToken);
    }
    bool refetch = false;
    std::set<QString> seen;
    // Records of the zone by name, to find their objects.
    std::map<QString, std::pair<ObjectId, MirroredRecord>> byName;
    // Includes entries that have a name but no tag. If a send reached the server but its answer
    // was never recorded, the incoming record is matched to its object here instead of being
    // inserted as a second one.
    for (auto &[id, entry] : m_ledger.records(storeName)) {
        if (entry.zone == zone.zone) {
            const QString name = entry.recordName;
            byName.emplace(name, std::make_pair(id, std::move(entry)));
        }
    }
    for (;;) {
        ZoneChanges changes;
        try {
            changes = co_await database.fetchZoneChanges(zone.zone, token);
        } catch (const CloudError &error) {
            if (alive.expired()) {
                co_return false;
            }
            // Only when a token was sent: an expiry reported without one is thrown, as starting
            // over would repeat the same request without end.
            if (error.code() == CloudError::Code::changeTokenExpired && token) {
                // Everything again; records are matched by name, so nothing doubles, and what
                // the zone no longer holds goes at the end.
                token.reset();
                refetch = true;
                continue;
            }
            if (error.code() == CloudError::Code::zoneNotFound) {
                // The mirroring zone's objects stay, unlike those of a share: they are the user's
                // own, and an export can make the zone again.
                if (zone.zone != CloudMirroringContainer::mirroringZone()) {
                    removeZoneLocally(storeName, zone.zone);
                }
                co_return false;
            }
            throw;
        }
        if (alive.expired()) {
            co_return false;
        }
        // Carries the result out of the lambda, whose return leaves only the write scope and not
        // the coroutine.
        bool forgotten = false;
        try {
            m_store.performWriteScope([&] {
                // Purged or left while the page was on its way (by this process or another one
                // of the folder): the page must not bring the zone and its objects back.
                const std::optional<MirroredZone> stored = m_ledger.zone(storeName, zone.zone);
                if (!stored) {
                    forgotten = true;
                    return;
                }
                ManagedObjectContext &objects = context();
                std::vector<std::pair<ManagedObjectPtr, MirroredRecord>> inserted;
                for (const Record &record : changes.changed) {
                    const QString &name = record.recordId().recordName;
                    seen.insert(name);
                    const EntityDescription *entity = entityForType(record.recordType());
                    if (!entity) {
                        continue; // the share record, or a type this model does not know
                    }
                    MirroredRecord entry;
                    const auto found = byName.find(name);
                    if (found != byName.end()) {
                        entry = found->second.second;
                        ManagedObjectPtr object = objects.existingObject(found->second.first);
                        if (!object) {
                            continue; // deleted here; that deletion goes out and wins
                        }
                        // A record changed here and not exported yet keeps those changes.
                        applyFields(*object, record.fields(), locallyChanged(*object, entry));
                        entry.changeTag = record.changeTag();
                        // The server's fields become the new base for comparison, although the
                        // object may differ: what was kept above still counts as changed here and
                        // goes out with the next export.
                        entry.lastKnownFields = record.fields();
                        m_ledger.setRecord(storeName, found->second.first, entry);
                        found->second.second = entry;
                        continue;
                    }
                    ManagedObjectPtr object = objects.insertObject(entity->name());
                    objects.assign(object, storeName);
                    applyFields(*object, record.fields(), {});
                    entry.recordName = name;
                    entry.zone = zone.zone;
                    entry.changeTag = record.changeTag();
                    entry.lastKnownFields = record.fields();
                    // Held back until save() has run, when the new object's ID is read for the
                    // ledger.
                    inserted.emplace_back(object, entry);
                }
                for (const RecordId &id : changes.deleted) {
                    const auto found = byName.find(id.recordName);
                    if (found == byName.end()) {
                        continue;
                    }
                    // The object goes even if it was edited here, the same rule as in sendZone().
                    if (ManagedObjectPtr object = objects.existingObject(found->second.first)) {
                        objects.deleteObject(object);
                    }
                    m_ledger.setRecord(storeName, found->second.first, std::nullopt);
                    byName.erase(found);
                }
                // Only after the last page of a fresh reading is seen complete; on an earlier
                // page, records still to come would look as if they were missing.
                if (refetch && !changes.moreComing) {
                    for (auto it = byName.begin(); it != byName.end();) {
                        // A record without a tag was never confirmed by the server, so its absence
                        // there says nothing; it stays and waits for its export.
                        if (!seen.count(it->first) && it->second.second.changeTag) {
                            if (ManagedObjectPtr object
                                = objects.existingObject(it->second.first)) {
                                objects.deleteObject(object);
                            }
                            m_ledger.setRecord(storeName, it->second.first, std::nullopt);
                            it = byName.erase(it);
                        } else {
                            ++it;
                        }
                    }
                }
                objects.save();
                for (auto &[object, entry] : inserted) {
                    m_ledger.setRecord(storeName, object->objectId(), entry);
                    // Later pages must find the new objects by name too, or a record that appears
                    // again would be inserted twice.
                    byName.emplace(entry.recordName, std::make_pair(object->objectId(), entry));
                }
                zone.changeToken = changes.token.toString();
                // Starts from the entry read in this scope, not from the zone passed in, so a
                // share stored since then is kept.
                MirroredZone updated = *stored;
                updated.changeToken = zone.changeToken;
                // The token commits with the page's records: after a crash the page is either
                // completely there or asked for again.
                m_ledger.setZone(storeName, updated);
            });
        } catch (...) {
            resetContext();
            throw;
        }
        if (forgotten) {
            co_return false;
        }
        // The next page starts where this one ended; the token moves only after the page was
        // committed.
        token = changes.token;
        if (!changes.moreComing) {
            break;
        }
    }
    co_return true;
}

} // namespace platform
