/*
 * Opens the cloud, shared and local stores and turns their history into change notices for
 * onSnippetsChanged. Construction chooses queue and settings, restores the history position, loads
 * the stores, fills in missing snippet ids and then starts observing. On a remote change,
 * processRemoteChanges() reads the history after the saved position, collectChanges() maps it to
 * snippet ids, and publishChanges() removes duplicates on the main queue before passing on the
 * rest. Blocks queued for later hold a weak pointer to m_lifetime and do nothing once it has
 * expired. Without usable settings or stores, stopProcess() ends the process.
 */
#include "Quillary/Store/CoreDatabase.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"
#include "Quillary/Store/DbSetting.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Defaults/Container.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/CloudHooks.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistenceError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quillary {

namespace {

using platform::PersistenceError;

// Changes only a real folder that belongs to the effective user and has some group or other
// permission set. lstat() does not follow a symbolic link, so a link fails the S_ISDIR test and is
// left alone, as is a missing folder. The owner's bits are kept and the rest dropped: 0755 becomes
// 0700.
void keepFolderPrivate(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat info
    { };
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid() || (info.st_mode & 077) == 0) {
        return;
    }
    if (::chmod(native.constData(), info.st_mode & 0700) != 0) {
        AppLogger::database().error(QStringLiteral("Could not make the store folder private"),
                                    true);
    }
}

// Treats an empty id like a missing one. The id map, the history pass and the deduplication all
// use it, so they agree on which records have an id.
std::optional<QString> presentId(const DbSnippet &record)
{
    std::optional<QString> id = record.id();
    return id && !id->isEmpty() ? id : std::nullopt;
}

// Gives the 36-character form with hyphens, in capitals. Ids are compared as text, so the spelling
// matters.
QString newSnippetId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The cast gives null both without an application object and with a plain QCoreApplication, so a
// process without a GUI counts as inactive.
bool qtApplicationIsActive()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Exists for its address: activityPulseSender() hands it out and isActivityPulse() compares with
// it, which tells this pulse from another notification posted under the same name.
struct ActivityPulseTag
{
    char unused = 0;
};
const ActivityPulseTag kActivityPulseTag;

} // namespace

namespace {

// Held in a function so that it is constructed on first use, whatever the order in which static
// objects start. While it is empty, stopProcess() only prints the message.
std::function<void(const QString &)> &fatalErrorPresenter()
{
    static std::function<void(const QString &)> presenter;
    return presenter;
}

} // namespace

namespace {

CoreDatabase::Mirroring &defaultMirroring()
{
    static CoreDatabase::Mirroring mirroring = CoreDatabase::Mirroring::engine;
    return mirroring;
}

} // namespace

// Read while a CoreDatabase is being constructed, so a later call does not affect one that already
// exists. An environment that sets its own mirroring value takes precedence.
void CoreDatabase::setDefaultMirroring(Mirroring mirroring)
{
    defaultMirroring() = mirroring;
}

void CoreDatabase::setFatalErrorPresenter(std::function<void(const QString &message)> presenter)
{
    fatalErrorPresenter() = std::move(presenter);
}

// Does not return, and callers rely on that when they use a value right after their check. The
// message is printed before the presenter runs, so it is out even if the presenter blocks. The
// presenter is called only on the application's own thread, where Qt allows windows to be shown.
void CoreDatabase::stopProcess(const QString &message)
{
    std::fprintf(stderr, "Quillary: fatal error: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::fflush(stdout);
    const QCoreApplication *app = QCoreApplication::instance();
    if (fatalErrorPresenter() && app && QThread::currentThread() == app->thread()) {
        fatalErrorPresenter()(message);
    }
    // Skips destructors and exit handlers, and need not flush the standard streams, which is why
    // both are flushed above.
    std::_Exit(EXIT_FAILURE);
}

const QString &CoreDatabase::appGroupIdentifier()
{
    static const QString identifier = QStringLiteral("group.renvaldor.Quillary");
    return identifier;
}

const QString &CoreDatabase::modelName()
{
    static const QString name = QStringLiteral("QuillaryCoreModel");
    return name;
}

const platform::ManagedObjectModel &CoreDatabase::managedObjectModel()
{
    static const platform::ManagedObjectModel model(
        modelName(), 1, {DbSnippet::entityDescription(), DbSetting::entityDescription()});
    return model;
}

const QString &CoreDatabase::cloudStoreName()
{
    static const QString name = QStringLiteral("cloud");
    return name;
}

const QString &CoreDatabase::sharedStoreName()
{
    static const QString name = QStringLiteral("shared");
    return name;
}

const QString &CoreDatabase::localStoreName()
{
    static const QString name = QStringLiteral("local");
    return name;
}

// collectChanges() compares this name with the author of each transaction. In the app role "app"
// marks its own changes and "actionpane" remote ones; in the other role it is the reverse.
QString CoreDatabase::transactionAuthor(Role role)
{
    return role == Role::app ? QStringLiteral("app") : QStringLiteral("actionpane");
}

const QString &CoreDatabase::lastRemoteSyncDateKey()
{
    static const QString key = QStringLiteral("core-data-last-remote-sync-date");
    return key;
}

// Each role has its own key, so the app moving forward in the history does not make the other role
// skip transactions it has not read.
QString CoreDatabase::lastHistoryFetchDateKey(Role role)
{
    return role == Role::app ? QStringLiteral("core-data-last-fetch-date")
                             : QStringLiteral("core-data-last-fetch-date-actionpane");
}

QString CoreDatabase::storeDirectory()
{
    const std::optional<QString> group = platform::Container::appGroup(appGroupIdentifier());
    if (!group) {
        stopProcess(QStringLiteral("The app group container %1 is not available")
                        .arg(appGroupIdentifier()));
    }
    return QDir(*group).filePath(QStringLiteral("storage"));
}

const QString &CoreDatabase::didBecomeActiveNotification()
{
    static const QString name = QStringLiteral("applicationDidBecomeActive");
    return name;
}

const void *CoreDatabase::activityPulseSender()
{
    return &kActivityPulseTag;
}

bool CoreDatabase::isActivityPulse(const platform::Notification &notification)
{
    return notification.name == didBecomeActiveNotification()
        && notification.sender == activityPulseSender();
}

CoreDatabase::CoreDatabase()
    : CoreDatabase(Environment {})
{ }

// The number in m_lifetime has no meaning; weak pointers to it only tell whether this object is
// still there. Settings are tried in order: those from the environment, the app group's, then the
// standard ones named for the role.
CoreDatabase::CoreDatabase(Environment environment)
    : m_environment(std::move(environment))
    , m_lifetime(std::make_shared<int>(0))
{
    m_queue = m_environment.queue ? m_environment.queue : &SystemDispatchQueue::mainQueue();
    m_defaults = m_environment.sharedDefaults;
    if (!m_defaults) {
        m_defaults = platform::UserDefaults::suite(appGroupIdentifier());
    }
    if (!m_defaults) {
        m_defaults = platform::UserDefaults::standard(m_environment.role == Role::app
                                                          ? QStringLiteral("quillary")
                                                          : QStringLiteral("actionpane"));
    }
    if (!m_defaults) {
        stopProcess(QStringLiteral("Neither the app group settings nor the standard settings "
                                   "can be opened"));
    }
    // Must be read before the stores are set up, because that step starts the observer whose
    // passes begin at this position. With nothing stored it is an invalid QDateTime.
    m_historyPosition
        = m_defaults->date(lastHistoryFetchDateKey(m_environment.role)).value_or(QDateTime());
    setupPersistentContainer();
}

CoreDatabase::~CoreDatabase()
{
    // The order matters. Expiring m_lifetime first turns blocks still queued into no-ops. The
    // mirroring goes next because it was built on the container, and the observers are then
    // removed while the container still exists. The remote change observer uses this object
    // without checking m_lifetime, so its removal here is what ends its calls.
    m_lifetime.reset();
    m_mirroring.reset();
    if (m_remoteChangeObserver) {
        m_container->removeRemoteChangeObserver(*m_remoteChangeObserver);
    }
    if (m_mirroringObserver) {
        m_container->removeMirroringEventObserver(*m_mirroringObserver);
    }
}

void CoreDatabase::setupPersistentContainer()
{
    const QString directory = storeDirectory();
    // The store makes a missing folder private itself; one made looser by an earlier version is
    // made private here.
    keepFolderPrivate(directory);
    std::vector<platform::StoreDescription> descriptions {
        {cloudStoreName(), QDir(directory).filePath(QStringLiteral("cloud-database.sqlite")), true},
        {sharedStoreName(), QDir(directory).filePath(QStringLiteral("shared-database.sqlite")),
         true},
        {localStoreName(), QDir(directory).filePath(QStringLiteral("local-database.sqlite")),
         false},
    };
    m_container = std::make_unique<platform::PersistentContainer>(managedObjectModel(),
                                                                  std::move(descriptions));
    // A server given in the environment wins over the configured one, which is read from the
    // "quillary" settings in either role. With neither, no mirroring object is created and its
    // hooks are not installed.
    std::optional<QByteArray> server = m_environment.cloudServer;
    if (!server) {
        const std::shared_ptr<platform::UserDefaults> settings
            = platform::UserDefaults::standard(QStringLiteral("quillary"));
        server = platform::CloudContainer::configuredConnectionString(settings.get());
    }
    if (server) {
        platform::CloudMirroringContainer::Options options;
        options.stores = {{cloudStoreName(), platform::DatabaseScope::privateScope},
                          {sharedStoreName(), platform::DatabaseScope::sharedScope}};
        options.lockFolder = directory;
        m_mirroring = std::make_unique<platform::CloudMirroringContainer>(
            *m_container, std::make_shared<platform::CloudContainer>(*server), options);
        // Installed before the stores load, so no other thread ever sees the hooks change.
        m_container->setCloudHooks(m_mirroring->hooks());
    }
    // Comes after the mirroring's hooks, so hooks from the environment replace them.
    if (m_environment.cloudHooks) {
        m_container->setCloudHooks(m_environment.cloudHooks);
    }
    try {
        m_container->loadStores();
    } catch (const PersistenceError &error) {
        // One line that names the file and the reason; standard error is also what reaches the
        // system log, so a second, masked copy of the same line would only add noise.
        stopProcess(QStringLiteral("Failed to load persistent stores: ") + error.message());
    }
    m_cloudStore = m_container->store(cloudStoreName());
    m_sharedStore = m_container->store(sharedStoreName());
    m_localStore = m_container->store(localStoreName());
    if (!m_cloudStore || !m_sharedStore || !m_localStore) {
        stopProcess(QStringLiteral("Failed to load persistent stores: a store is missing"));
    }

    m_container->mainContext().setTransactionAuthor(transactionAuthor(m_environment.role));
    // Done before observing starts, because collectChanges() leaves out records without an id and
    // their changes would go unreported.
    repairMissingIds();
    startObserving();

    // Only the app role may start the engine. In other cases the mirroring object still exists and
    // supplies the hooks. Failing to start is not an error, so the database stays usable.
    if (m_mirroring && m_environment.role == Role::app
        && m_environment.mirroring.value_or(defaultMirroring()) == Mirroring::engine) {
        if (!m_mirroring->startEngine()) {
            AppLogger::cloud().info(QStringLiteral("Another process mirrors this library; it "
                                                   "takes over when that one ends"));
        }
    }
    AppLogger::database().info(QStringLiteral("Store URL: ")
                               + QUrl::fromLocalFile(m_cloudStore->filePath()).toString());
    AppLogger::database().info(QStringLiteral("Created local and cloud stores"), true);
}

void CoreDatabase::repairMissingIds()
{
    const std::unique_ptr<platform::ManagedObjectContext> context
        = m_container->newBackgroundContext();
    // A failure does not stop the start: it is logged and rolled back, and deduplicateSnippets()
    // gives ids to records that still lack one when changes are next published.
    context->performAndWait([&] {
        try {
            assignMissingSnippetIds(*context);
        } catch (const PersistenceError &error) {
            AppLogger::database().error(QStringLiteral("Could not give snippets without id an id: ")
                                            + error.message(),
                                        true);
            context->rollback();
        }
    });
}

void CoreDatabase::startObserving()
{
    m_remoteChangeObserver = m_container->addRemoteChangeObserver(
        [this](const platform::RemoteChange &) { processRemoteChanges(); });
    m_mirroringObserver = m_container->addMirroringEventObserver(
        [this, alive = std::weak_ptr<int>(m_lifetime)](const platform::CloudMirroringEvent &event) {
            if (!alive.expired()) {
                handleCloudKitEvent(event);
            }
        });
    scheduleActivityPulse();
}

// A chain of single timers: each block schedules the next one, even when the application was
// inactive and nothing was posted. The chain ends at the first block that finds m_lifetime
// expired. The environment can replace both the activity test and the notification center.
void CoreDatabase::scheduleActivityPulse()
{
    m_queue->main().asyncAfter(
        m_environment.activityPulseInterval, [this, alive = std::weak_ptr<int>(m_lifetime)] {
            if (alive.expired()) {
                return;
            }
            const bool active = m_environment.isApplicationActive
                ? m_environment.isApplicationActive()
                : qtApplicationIsActive();
            if (active) {
                platform::NotificationCenter &center = m_environment.notificationCenter
                    ? *m_environment.notificationCenter
                    : platform::NotificationCenter::defaultCenter();
                center.post(didBecomeActiveNotification(), activityPulseSender());
            }
            scheduleActivityPulse();
        });
}

platform::ManagedObjectContext &CoreDatabase::viewContext()
{
    return m_container->mainContext();
}

platform::UserDefaults &CoreDatabase::defaults() const
{
    return *m_defaults;
}

// Prepares for deletions: a deleted record can no longer be asked for its snippet id, so
// collectChanges() looks it up here by object URI. A record that has lost its id also loses its
// entry, so an outdated id is not reported.
void CoreDatabase::rememberSnippetIds(const std::vector<DbSnippet> &snippets)
{
    std::lock_guard lock(m_objectIdToSnippetIdLock);
    for (const DbSnippet &snippet : snippets) {
        const QString uri = snippet.objectId().uri();
        if (const std::optional<QString> id = presentId(snippet)) {
            m_objectIdToSnippetId.insert(uri, *id);
        } else {
            m_objectIdToSnippetId.remove(uri);
        }
    }
}

std::optional<QDateTime> CoreDatabase::lastRemoteSyncDate() const
{
    return defaults().date(lastRemoteSyncDateKey());
}

// Passing no date removes the key, after which lastRemoteSyncDate() returns none.
void CoreDatabase::setLastRemoteSyncDate(const std::optional<QDateTime> &date)
{
    if (date) {
        defaults().setValue(lastRemoteSyncDateKey(), *date);
    } else {
        defaults().remove(lastRemoteSyncDateKey());
    }
}

QDateTime CoreDatabase::lastHistoryFetchDate() const
{
    std::lock_guard lock(m_historyPositionLock);
    return m_historyPosition;
}

// The position in memory moves first and stays moved even when the settings cannot be written. The
// inner block releases the lock before that write.
void CoreDatabase::setLastHistoryFetchDate(const QDateTime &date)
{
    {
        std::lock_guard lock(m_historyPositionLock);
        m_historyPosition = date;
    }
    // Kept for the next start of the role only: the window and the command line both run as the
    // app, so while running each reads from its own position, never from the stored one.
    if (!defaults().setValue(lastHistoryFetchDateKey(m_environment.role), date)) {
        AppLogger::database().error(QStringLiteral("Could not keep the history position: ")
                                    + defaults().lastError());
    }
}

// The locks for the position and the id map are taken inside this one, so code holding either of
// them must not start a pass, or the two could deadlock. performAndWait() keeps the pass lock held
// until the history has been handled.
void CoreDatabase::processRemoteChanges()
{
    // One pass at a time: overlapping passes would read the same transactions twice.
    std::lock_guard pass(m_passLock);
    const std::unique_ptr<platform::ManagedObjectContext> context
        = m_container->newBackgroundContext();
    context->performAndWait([&] { fetchHistory(*context); });
}

void CoreDatabase::fetchHistory(platform::ManagedObjectContext &context)
{
    const QDateTime start = lastHistoryFetchDate();
    std::vector<platform::HistoryTransaction> transactions;
    try {
        transactions = context.historyTransactions(start);
        if (!transactions.empty()) {
            // The stores are read one after the other, so a transaction committed meanwhile to a
            // store already read can be missing although a newer one was seen in a later store.
            // Commits are in timestamp order, so everything up to the newest seen is committed
            // by now: a second read, cut at that timestamp, has it all.
            const qint64 newest = transactions.back().timestampMicroseconds;
            // For example, the first read takes store A up to 100, then finds 120 in store B,
            // while 110 is being committed to A. The second read returns 100, 110, 120 and perhaps
            // 130. The cut at 120 keeps the first three, and 130 is left to the next pass.
            transactions = context.historyTransactions(start);
            std::erase_if(transactions, [newest](const platform::HistoryTransaction &t) {
                return t.timestampMicroseconds > newest;
            });
        }
    } catch (const PersistenceError &error) {
        AppLogger::database().error(QStringLiteral("Could not read the store history: ")
                                    + error.message());
        // The position has not moved, so the next pass reads the same span again.
        return;
    }
    if (transactions.empty()) {
        return;
    }
    AppLogger::database().debug(QStringLiteral("Received Database Update"));
    // Timestamps are strictly increasing and on whole milliseconds, so the newest one read is an
    // exact position: the next pass starts right after it and misses nothing.
    setLastHistoryFetchDate(transactions.back().timestamp());
    collectChanges(transactions, context);
}

// Sorts the history into inserts, updates and deletions, each marked with its source. Only
// snippets with an id get through; changes to other entities are dropped. If nothing is left, no
// block is queued and so no deduplication runs for this pass.
void CoreDatabase::collectChanges(const std::vector<platform::HistoryTransaction> &transactions,
                                  platform::ManagedObjectContext &context)
{
    const QString ownAuthor = transactionAuthor(m_environment.role);
    DatabaseChanges changes;
    for (const platform::HistoryTransaction &transaction : transactions) {
        const DatabaseChangeSource source = transaction.author == ownAuthor
            ? DatabaseChangeSource::app
            : DatabaseChangeSource::remote;
        for (const platform::HistoryChange &change : transaction.changes) {
            switch (change.type) {
            case platform::HistoryChange::Type::Insert:
            case platform::HistoryChange::Type::Update: {
                if (change.entityName != DbSnippet::entityName()) {
                    break;
                }
                // The history names the object, not the snippet id, so the record is read as it is
                // now. One that was inserted and deleted within the same span is already gone, and
                // only its deletion can be reported.
                platform::ManagedObjectPtr object;
                try {
                    object = context.existingObject(change.objectId);
                } catch (const PersistenceError &) {
                    // A store that cannot be read now: the change is skipped like a gone record.
                }
                if (!object) {
                    break;
                }
                const DbSnippet record(object);
                const std::optional<QString> id = presentId(record);
                if (!id) {
                    break;
                }
                QSet<DatabaseChange> &target = change.type == platform::HistoryChange::Type::Insert
                    ? changes.inserts
                    : changes.updates;
                target.insert(DatabaseChange {source, *id, record.cloudHash()});
                break;
            }
            case platform::HistoryChange::Type::Delete: {
                // A deletion is reported only if rememberSnippetIds() has seen the object. The
                // cloud hash is left out because the record can no longer be read.
                std::lock_guard lock(m_objectIdToSnippetIdLock);
                const auto found = m_objectIdToSnippetId.constFind(change.objectId.uri());
                if (found != m_objectIdToSnippetId.constEnd()) {
                    changes.deletions.insert(DatabaseChange {source, *found, std::nullopt});
                }
                break;
            }
            default:
                AppLogger::database().error(
                    QStringLiteral("Unknown changeType = %1").arg(int(change.type)), true);
                break;
            }
        }
    }
    if (changes.isEmpty()) {
        return;
    }
    // The changes are copied into the block because this pass can end before the block runs.
    m_queue->main().async([this, alive = std::weak_ptr<int>(m_lifetime), changes] {
        if (!alive.expired()) {
            publishChanges(changes);
        }
    });
}

// Deduplicates before it looks for a handler, so duplicates go even when nobody listens. If that
// fails, the assignment to removed does not happen, the set stays empty and the changes are passed
// on unfiltered.
void CoreDatabase::publishChanges(const DatabaseChanges &changes)
{
    AppLogger::database().info(
        QStringLiteral("Received changes - inserts: %1, updates: %2, deletions: %3")
            .arg(changes.inserts.size())
            .arg(changes.updates.size())
            .arg(changes.deletions.size()),
        true);
    QSet<QUuid> removed;
    const std::unique_ptr<platform::ManagedObjectContext> context
        = m_container->newBackgroundContext();
    context->performAndWait([&] {
        try {
            removed = deduplicateSnippets(*context);
        } catch (const PersistenceError &error) {
            AppLogger::cloud().error(QStringLiteral("Could not deduplicate snippets: ")
                                     + error.message());
            context->rollback();
        }
    });
    if (!onSnippetsChanged) {
        return;
    }
    // Filters by cloud hash, not by snippet id, because a duplicate shares its id with the record
    // that stays. If H1 and H2 have the same id and H2 was removed, the change for H1 is kept and
    // the one for H2 dropped. A change without a hash is kept.
    const auto kept = [&removed](const QSet<DatabaseChange> &set) {
        QSet<DatabaseChange> result;
        for (const DatabaseChange &change : set) {
            if (!change.cloudHash || !removed.contains(*change.cloudHash)) {
                result.insert(change);
            }
        }
        return result;
    };
    onSnippetsChanged(
        DatabaseChanges {kept(changes.inserts), kept(changes.updates), changes.deletions});
}

// Sorting puts records with the same id next to each other, the highest version first, so one
// comparison with the previous id finds the duplicates. For an id with versions 3, 2 and 1,
// version 3 stays and the other two are deleted unless they are shared. Ties in version are
// settled by the cloud timestamp, then by the hash. Returns the cloud hashes of the deleted
// records.
QSet<QUuid> CoreDatabase::deduplicateSnippets(platform::ManagedObjectContext &context)
{
    platform::FetchRequest request = DbSnippet::fetchRequest();
    request.sortDescriptors = {
        {DbSnippet::Keys::id(), true},
        {DbSnippet::Keys::version(), false},
        {DbSnippet::Keys::cloudTimestamp(), false},
        {DbSnippet::Keys::cloudHash(), false},
    };
    const std::vector<platform::ManagedObjectPtr> objects = context.fetch(request);

    QSet<QUuid> removedHashes;
    std::vector<DbSnippet> duplicates;
    std::optional<QString> previousId;
    for (const platform::ManagedObjectPtr &object : objects) {
        DbSnippet record(object);
        const std::optional<QString> id = presentId(record);
        if (!id) {
            // Records without an id are no duplicates of each other; each gets an id of its own.
            record.setId(newSnippetId());
            continue;
        }
        // The id is compared first, so isShared(), which may have to ask the cloud hooks, runs
        // only for records that repeat an id.
        if (previousId == id && !isShared(record)) {
            duplicates.push_back(record);
        }
        previousId = id;
    }
    for (const DbSnippet &duplicate : duplicates) {
        // Read before the deletion, while the record still has its values.
        if (const std::optional<QUuid> hash = duplicate.cloudHash()) {
            removedHashes.insert(*hash);
        }
        context.deleteObject(duplicate.object());
    }
    // Also stores the ids assigned in the loop above. If saving throws, publishChanges() rolls
    // back both the ids and the deletions.
    context.save();
    AppLogger::cloud().debug(QStringLiteral("Deduplicated %1 snippets").arg(duplicates.size()));
    return removedHashes;
}

int CoreDatabase::assignMissingSnippetIds(platform::ManagedObjectContext &context)
{
    int assigned = 0;
    // A null id and an empty one need separate queries; together they cover what presentId()
    // treats as missing.
    for (const QVariant &missing : {QVariant(), QVariant(QString())}) {
        platform::FetchRequest request = DbSnippet::fetchRequest();
        request.predicate = platform::Predicate::equal(DbSnippet::Keys::id(), missing);
        for (const platform::ManagedObjectPtr &object : context.fetch(request)) {
            DbSnippet(object).setId(newSnippetId());
            ++assigned;
        }
    }
    context.save();
    return assigned;
}

// The store's file name is checked first, which settles records in the shared store without asking
// the hooks. A record in another store can still be shared, so its shares are fetched, but only
// when the hooks belong to a cloud container.
bool CoreDatabase::isShared(const DbSnippet &snippet) const
{
    if (const std::optional<platform::PersistentStore> store
        = m_container->storeOf(snippet.objectId())) {
        if (QFileInfo(store->filePath()).fileName().contains(QLatin1String("shared-database"))) {
            return true;
        }
    }
    platform::CloudHooks &hooks = m_container->cloudHooks();
    if (!hooks.isCloudContainer()) {
        return false;
    }
    try {
        return !hooks.fetchShares({snippet.objectId()}).empty();
    } catch (const std::exception &error) {
        // Unknown is treated as shared: a shared record must never be deleted as a duplicate.
        AppLogger::cloud().error(QStringLiteral("Could not fetch the shares of a snippet: ")
                                 + QString::fromUtf8(error.what()));
        return true;
    }
}

void CoreDatabase::handleCloudKitEvent(const platform::CloudMirroringEvent &event)
{
    // An event without an end date is still running. One that ended without success leaves the
    // earlier sync date in place.
    if (!event.endDate) {
        return;
    }
    if (event.succeeded) {
        setLastRemoteSyncDate(*event.endDate);
    }
}

} // namespace quillary
