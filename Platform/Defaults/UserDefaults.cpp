/*
 * Keeps a key-value store in memory in step with a JSON file that several processes may write.
 * Each read compares the file's stamp with the last one seen and loads the file again only when
 * they differ; each write takes the lock file, reads the current content, changes one key and
 * replaces the file. Readers need no lock file, because a replacement shows them a whole old or a
 * whole new file. m_mutex guards the values, the stamp and the last error, and changed() is
 * emitted after it is released. shared() hands out one live instance per path; without a path the
 * store lives in memory only.
 */
#include "Platform/Defaults/UserDefaults.h"

#include "Platform/Defaults/Container.h"
#include "Platform/Defaults/DefaultsCodec.h"
#include "Platform/Defaults/OwnFile.h"
#include "Platform/Json/JsonReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace platform {

namespace {

using nlohmann::json;

// A write waits this long for other processes while it holds the instance's mutex, so other
// threads reading the same instance wait with it.
constexpr int lockTimeoutMs = 10000;

// Three outcomes matter to a writer: ok, damaged (not ok, but may be replaced) and unreadable (not
// ok and not damaged, so the write is given up). A missing file counts as ok with an empty root.
struct LoadedFile
{
    bool ok = true;
    // Read, but not a JSON object: it is replaced (and kept aside) at the next write. A file that
    // cannot be read at all is never replaced.
    bool damaged = false;
    json root = json::object();
    QString error;
};

// An entry that cannot be decoded is left out of the result without stopping the rest. With
// several such entries the error names the last one.
QVariantMap decodeAll(const json &root, QString *error)
{
    QVariantMap values;
    for (auto it = root.begin(); it != root.end(); ++it) {
        auto decoded = DefaultsCodec::decode(it.value());
        if (decoded) {
            values.insert(QString::fromStdString(it.key()), *decoded);
        } else if (error) {
            *error = QStringLiteral("The stored value of \"%1\" cannot be read; it is ignored.")
                         .arg(QString::fromStdString(it.key()));
        }
    }
    return values;
}

// The first pass finds removed and altered keys, the second finds new ones. From {a: 1, b: 2} to
// {b: 3, c: 4} the result is a, b, c.
QStringList differences(const QVariantMap &before, const QVariantMap &after)
{
    QStringList keys;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto other = after.constFind(it.key());
        if (other == after.cend() || other.value() != it.value()) {
            keys.append(it.key());
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key())) {
            keys.append(it.key());
        }
    }
    return keys;
}

// The value when it is of exactly that type; typed reads other than the numeric ones convert
// nothing.
template<typename T>
std::optional<T> storedAs(const QVariant &stored, QMetaType::Type type)
{
    if (stored.typeId() != type) {
        return std::nullopt;
    }
    return stored.value<T>();
}

void appendUnique(QStringList &keys, const QStringList &more)
{
    for (const QString &key : more) {
        if (!keys.contains(key)) {
            keys.append(key);
        }
    }
}

} // namespace

// A fingerprint that tells whether the file is still the one last read. A save by rename normally
// shows as a new inode; the size and the two times also catch a rewrite in place. The default
// value stands for a missing file, so two looks at an absent file compare equal.
struct UserDefaults::FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;

    static FileStamp of(const struct stat &info)
    {
        FileStamp stamp;
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        // Seconds and nanoseconds are joined into one number: 1 s and 5 ns give 1000000005. Whole
        // seconds would miss two saves within the same second.
        stamp.modifiedNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
        stamp.changedNs = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
        return stamp;
    }
    static FileStamp ofPath(const QString &path)
    {
        struct stat info
        { };
        // lstat() matches the way the file is opened, which does not follow a link either. A
        // failure of any kind counts as a missing file.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            return FileStamp();
        }
        return of(info);
    }
    bool operator==(const FileStamp &) const = default;
};

namespace {

struct ReadResult
{
    LoadedFile file;
    bool exists = false;
    struct stat info
    { };
};

// Reads the file and the stamp of exactly the file that was read (fstat of the open file), so a
// replacement between the two steps cannot pair new content with an old stamp. Only a regular file
// of the user's is read: a link, a pipe or another user's file is an error that no write replaces.
ReadResult readWithStat(const QString &path)
{
    ReadResult result;
    OwnFile::ReadResult read = OwnFile::read(path);
    if (!read.exists) {
        return result;
    }
    if (!read.ok()) {
        // `exists` stays false here, so refreshLocked() stores the stamp of a missing file. That
        // differs from what is on disk, and the next read tries again, for instance after the
        // owner has been corrected.
        result.file.ok = false;
        result.file.error = read.error;
        return result;
    }
    result.exists = true;
    result.info = read.info;
    // A file that is empty or holds only white space is an empty store, not a damaged one.
    if (read.bytes.trimmed().isEmpty()) {
        return result;
    }
    // Through the reader that refuses deep nesting: decoding and writing back recurse into
    // every level, so a hostile file nested thousands of levels deep would crash every program
    // that reads the suite.
    std::optional<json> root = JsonReader::parse(read.bytes);
    if (!root || !root->is_object()) {
        result.file.ok = false;
        result.file.damaged = true;
        result.file.error = QStringLiteral("%1 is damaged and reads as empty.").arg(path);
        return result;
    }
    result.file.root = std::move(*root);
    return result;
}

std::mutex &registryMutex()
{
    // A local static is created at first use, so the registry works even for a caller that runs
    // during static initialisation.
    static std::mutex mutex;
    return mutex;
}

std::map<QString, std::weak_ptr<UserDefaults>> &registry()
{
    // Weak pointers let an instance go when its last user does; the entry itself stays and is
    // filled again by the next shared() call for that path.
    static std::map<QString, std::weak_ptr<UserDefaults>> instances;
    return instances;
}

} // namespace

UserDefaults::UserDefaults(const QString &filePath)
    : m_filePath(filePath)
{
    if (m_filePath.isEmpty()) {
        return;
    }
    {
        const QMutexLocker lock(&m_mutex);
        // The first load. The returned keys are dropped, since nobody can be connected to the
        // signal yet.
        refreshLocked();
    }
    // The watcher needs an event loop; the main thread has the one that runs for the whole
    // process.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // The move comes before startWatching(), because the watcher is created as a child and
        // must live on the same thread as this object. The call below runs at once on the main
        // thread and is queued from any other.
        if (thread() != app->thread()) {
            moveToThread(app->thread());
        }
        QMetaObject::invokeMethod(this, &UserDefaults::startWatching, Qt::AutoConnection);
    }
}

UserDefaults::~UserDefaults() = default;

std::shared_ptr<UserDefaults> UserDefaults::shared(const QString &filePath)
{
    const QString key = filePath.isEmpty() ? QString() : QFileInfo(filePath).absoluteFilePath();
    // An instance is deleted on its own thread, where its watcher lives.
    auto deleter = [](UserDefaults *defaults) {
        // deleteLater() needs a running event loop on the object's thread; without an application
        // object there is none to count on, so the object is deleted directly.
        if (defaults->thread() == QThread::currentThread() || !QCoreApplication::instance()) {
            delete defaults;
        } else {
            defaults->deleteLater();
        }
    };
    // Stores in memory are not registered: each call gives a new one that shares nothing with the
    // others.
    if (key.isEmpty()) {
        return std::shared_ptr<UserDefaults>(new UserDefaults(QString()), deleter);
    }
    // Held across the lookup and the construction, so two threads asking for the same path at once
    // cannot end up with two instances.
    const std::lock_guard lock(registryMutex());
    if (auto existing = registry()[key].lock()) {
        return existing;
    }
    std::shared_ptr<UserDefaults> made(new UserDefaults(key), deleter);
    registry()[key] = made;
    return made;
}

std::shared_ptr<UserDefaults> UserDefaults::standard(const QString &program)
{
    const auto folder = Container::configDirectory();
    // A slash in the name would lead out of the settings folder or into a subfolder.
    if (!folder || program.isEmpty() || program.contains(QLatin1Char('/'))) {
        return nullptr;
    }
    return shared(*folder + QLatin1Char('/') + program + QStringLiteral(".json"));
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const QString &name)
{
    // Refusing a leading dot also rules out "." and "..", which would otherwise name a folder
    // outside the group's own.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) {
        return nullptr;
    }
    const auto folder = Container::appGroup(name);
    if (!folder) {
        return nullptr;
    }
    return shared(*folder + QLatin1Char('/') + name + QStringLiteral(".json"));
}

std::shared_ptr<UserDefaults> UserDefaults::atPath(const QString &filePath)
{
    if (filePath.isEmpty()) {
        return nullptr;
    }
    return shared(filePath);
}

std::shared_ptr<UserDefaults> UserDefaults::inMemory()
{
    return shared(QString());
}

QString UserDefaults::filePath() const
{
    return m_filePath;
}

// Brings m_values up to date and returns the keys that changed. The caller holds m_mutex and must
// emit changed() for these keys once it is released: the stamp is already updated, so no later
// refresh will report them again.
QStringList UserDefaults::refreshLocked() const
{
    if (m_filePath.isEmpty()) {
        return {};
    }
    const FileStamp now = FileStamp::ofPath(m_filePath);
    // A null stamp means that nothing has been read yet or that a write failed, and forces a load.
    if (m_stamp && *m_stamp == now) {
        return {};
    }
    ReadResult read = readWithStat(m_filePath);
    // The stamp belongs to the content just read and not to `now`; if the file was replaced
    // between the two steps, the next refresh sees the difference.
    m_stamp = std::make_unique<FileStamp>(read.exists ? FileStamp::of(read.info) : FileStamp());
    if (!read.file.ok) {
        m_lastError = read.file.error;
        // An unreadable or damaged file reads as empty, so all keys held until now are reported as
        // changed.
        return adoptLocked({});
    }
    return adoptLocked(decodeAll(read.file.root, &m_lastError));
}

QStringList UserDefaults::adoptLocked(const QVariantMap &values) const
{
    QStringList keys = differences(m_values, values);
    m_values = values;
    return keys;
}

void UserDefaults::startWatching()
{
    // A second call does nothing, so the signals are not connected twice.
    if (m_watcher || m_filePath.isEmpty()) {
        return;
    }
    m_watcher = new QFileSystemWatcher(this);
    // The file is replaced, not rewritten, on every save, so the folder is what reliably reports
    // a change; the file itself is watched too for writers that rewrite it in place.
    m_watcher->addPath(QFileInfo(m_filePath).absolutePath());
    if (QFileInfo::exists(m_filePath)) {
        m_watcher->addPath(m_filePath);
    }
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &UserDefaults::checkForChanges);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &UserDefaults::checkForChanges);
}

void UserDefaults::checkForChanges()
{
    QStringList keys;
    {
        const QMutexLocker lock(&m_mutex);
        keys = refreshLocked();
    }
    // The watcher stops following a file once it has been removed or replaced, so the new file at
    // the path must be added again.
    if (m_watcher && !m_watcher->files().contains(m_filePath) && QFileInfo::exists(m_filePath)) {
        m_watcher->addPath(m_filePath);
    }
    if (!keys.isEmpty()) {
        emit changed(keys);
    }
}

bool UserDefaults::contains(const QString &key) const
{
    return value(key).isValid();
}

QVariant UserDefaults::value(const QString &key) const
{
    QStringList keys;
    QVariant result;
    {
        const QMutexLocker lock(&m_mutex);
        keys = refreshLocked();
        result = m_values.value(key);
    }
    if (!keys.isEmpty()) {
        // Whichever call notices a change first has to announce it. Were a read to stay silent,
        // the watcher would later find the stamp unchanged and listeners would never hear of it.
        emit const_cast<UserDefaults *>(this)->changed(keys);
    }
    return result;
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QStringList keys;
    QVariantMap result;
    {
        const QMutexLocker lock(&m_mutex);
        keys = refreshLocked();
        result = m_values;
    }
    if (!keys.isEmpty()) {
        emit const_cast<UserDefaults *>(this)->changed(keys);
    }
    return result;
}

QStringList UserDefaults::keys() const
{
    return dictionaryRepresentation().keys();
}

// Numbers are true when they are not zero. Text is true for "yes", "true" or a whole number other
// than zero, ignoring case and surrounding space: " YES " and "12" are true, "0" and "no" are
// false. A missing key gives false.
bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool();
    case QMetaType::LongLong:
        return stored.toLongLong() != 0;
    case QMetaType::Double:
        return stored.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = stored.toString().trimmed().toLower();
        bool isNumber = false;
        const qint64 number = text.toLongLong(&isNumber);
        return text == QLatin1String("yes") || text == QLatin1String("true")
            || (isNumber && number != 0);
    }
    default:
        return false;
    }
}

qint64 UserDefaults::integer(const QString &key) const
{
    const QVariant stored = value(key);
    double number = 0;
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return stored.toLongLong();
    case QMetaType::Double:
        number = stored.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        // Whole numbers are parsed as integers first, because a double cannot hold them all:
        // "9007199254740993" would come back as 9007199254740992. Text such as "3.9" takes the
        // second route and gives 3.
        const qint64 whole = stored.toString().trimmed().toLongLong(&ok);
        if (ok) {
            return whole;
        }
        number = stored.toString().trimmed().toDouble(&ok);
        if (!ok) {
            return 0;
        }
        break;
    }
    default:
        return 0;
    }
    // Casting NaN or an infinity to an integer is undefined, and NaN would slip past both
    // comparisons below.
    if (!std::isfinite(number)) {
        return 0;
    }
    // Cut toward zero and stay inside the range instead of overflowing.
    constexpr double limit = 9223372036854775807.0;
    // As a double the limit rounds up to 2^63, one more than the largest qint64, so equality must
    // be caught as well. Doubles below it fit and can be cast; 1e30 gives the maximum.
    if (number >= limit) {
        return std::numeric_limits<qint64>::max();
    }
    if (number <= -limit) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(std::trunc(number));
}

double UserDefaults::doubleValue(const QString &key) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        return static_cast<double>(stored.toLongLong());
    case QMetaType::Double:
        return stored.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = stored.toString().trimmed().toDouble(&ok);
        return ok ? number : 0.0;
    }
    default:
        return 0.0;
    }
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    return stringOf(value(key));
}

// Numbers become text, but booleans, dates, data and containers give nothing. The shortest form
// that reads back to the same double is used, so 0.1 gives "0.1" and not a long row of digits.
std::optional<QString> UserDefaults::stringOf(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::QString:
        return stored.toString();
    case QMetaType::LongLong:
        return QString::number(stored.toLongLong());
    case QMetaType::Double:
        return QString::number(stored.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> UserDefaults::date(const QString &key) const
{
    return storedAs<QDateTime>(value(key), QMetaType::QDateTime);
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    return storedAs<QByteArray>(value(key), QMetaType::QByteArray);
}

std::optional<QVariantList> UserDefaults::array(const QString &key) const
{
    return storedAs<QVariantList>(value(key), QMetaType::QVariantList);
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString &key) const
{
    return storedAs<QVariantMap>(value(key), QMetaType::QVariantMap);
}

// Gives the canonical form of a value that may be stored, or nothing with m_lastError set, so the
// caller must hold m_mutex. An invalid QVariant passes through as a valid answer that means
// "remove the key".
std::optional<QVariant> UserDefaults::storable(const QString &key, const QVariant &value) const
{
    if (!value.isValid()) {
        return QVariant();
    }
    std::optional<QVariant> normal = DefaultsCodec::normalized(value);
    // encode() is tried as well because normalized() lets NaN and infinities through, alone or
    // inside a list, and JSON cannot hold them.
    if (!normal || !DefaultsCodec::encode(*normal)) {
        m_lastError = QStringLiteral("A value of type %1 cannot be stored under \"%2\".")
                          .arg(QString::fromLatin1(value.typeName()), key);
        return std::nullopt;
    }
    return normal;
}

bool UserDefaults::setValue(const QString &key, const QVariant &value)
{
    {
        // Refused before the file is locked, so a wrong type costs no file access.
        const QMutexLocker lock(&m_mutex);
        if (!storable(key, value)) {
            return false;
        }
    }
    // writeLocked() checks the value again, since a change passed to update() directly has not
    // been through this test.
    return update(key, [&value](const QVariant &) { return std::optional<QVariant>(value); });
}

bool UserDefaults::remove(const QString &key)
{
    return setValue(key, QVariant());
}

// Reads, changes and writes one key as a single step. The change is called with the current value,
// invalid when the key is missing, while m_mutex and, for a store with a file, the lock file are
// held, so it should be quick. Returning nothing leaves the key alone and counts as success.
bool UserDefaults::update(const QString &key, const Update &change)
{
    QStringList keys;
    bool written = false;
    {
        const QMutexLocker lock(&m_mutex);
        written = writeLocked(key, change, keys);
    }
    // Independent of `written`: even a refused write may have loaded what other processes changed,
    // and those keys must be announced.
    if (!keys.isEmpty()) {
        emit changed(keys);
    }
    return written;
}

bool UserDefaults::writeLocked(const QString &key, const Update &change, QStringList &changedKeys)
{
    const auto apply = [&](const QVariant &value) {
        // Compares before and after so that storing an equal value does not report the key as
        // changed.
        const QVariant before = m_values.value(key);
        if (value.isValid()) {
            m_values.insert(key, value);
        } else {
            m_values.remove(key);
        }
        if (before != m_values.value(key)) {
            appendUnique(changedKeys, {key});
        }
    };
    // Asks the change about the current value: the outcome when nothing is to be written (left
    // alone: true; refused: false), otherwise nothing and `value` is what to store.
    std::optional<QVariant> value;
    const auto decide = [&]() -> std::optional<bool> {
        const std::optional<QVariant> wanted = change(m_values.value(key));
        if (!wanted) {
            return true;
        }
        value = storable(key, *wanted);
        if (!value) {
            return false;
        }
        return std::nullopt;
    };
    if (m_filePath.isEmpty()) {
        if (const std::optional<bool> done = decide()) {
            return *done;
        }
        apply(*value);
        return true;
    }

    const OwnFile::Lock lock(m_filePath + QStringLiteral(".lock"), lockTimeoutMs);
    if (!lock.isLocked()) {
        m_lastError = lock.timedOut()
            ? QStringLiteral("%1 is locked by another writer; \"%2\" was not stored.")
                  .arg(m_filePath, key)
            : lock.error() + QStringLiteral(" \"%1\" was not stored.").arg(key);
        return false;
    }
    // Start from what is on disk now, so keys another process wrote since our last read survive,
    // and the change is made to the value as stored.
    ReadResult read = readWithStat(m_filePath);
    // A damaged file may go on to be replaced, but one that could not be read or is not ours stops
    // the write here.
    if (!read.file.ok && !read.file.damaged) {
        m_lastError = read.file.error + QStringLiteral(" \"%1\" was not stored.").arg(key);
        return false;
    }
    const bool damaged = read.file.damaged;
    // Kept apart from m_lastError until the store has succeeded, so that it does not hide the
    // reason for a failure.
    QString decodeError;
    appendUnique(changedKeys, adoptLocked(decodeAll(read.file.root, &decodeError)));
    if (const std::optional<bool> done = decide()) {
        return *done;
    }
    // The change is made to the JSON as read and not to m_values, so entries that decodeAll()
    // could not read are written back unchanged instead of being lost.
    json root = read.file.root;
    if (value->isValid()) {
        // The result can be used without a check, because storable() has already encoded this same
        // value successfully.
        root[key.toStdString()] = *DefaultsCodec::encode(*value);
    } else {
        root.erase(key.toStdString());
    }
    if (!damaged && root == read.file.root) {
        // Already stored as asked; the file needs no new copy.
        apply(*value);
        return true;
    }
    if (damaged) {
        // Keep the unreadable file for inspection rather than silently replacing it.
        const QString aside = m_filePath + QStringLiteral(".broken");
        // QFile::rename() does not overwrite, so an earlier copy has to go first; only the latest
        // damaged file is kept.
        QFile::remove(aside);
        if (!QFile::rename(m_filePath, aside)) {
            m_lastError = QStringLiteral("%1 is damaged and cannot be kept aside as %2; \"%3\" "
                                         "was not stored.")
                              .arg(m_filePath, aside, key);
            return false;
        }
    }
    // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
    // default handler would throw.
    const std::string text = root.dump(2, ' ', false, json::error_handler_t::replace);
    QString writeError;
    if (!OwnFile::replace(m_filePath, QByteArray::fromStdString(text), writeError)) {
        m_lastError = writeError + QStringLiteral(" \"%1\" was not stored.").arg(key);
        // Forgetting the stamp makes the next read load the file again, whatever state the failed
        // write left behind.
        m_stamp.reset();
        return false;
    }
    // Taken while the lock file is still held, so writers that respect it cannot have replaced the
    // file yet. When the watcher then reports our own save, the stamps match and changed() is not
    // emitted a second time.
    m_stamp = std::make_unique<FileStamp>(FileStamp::ofPath(m_filePath));
    apply(*value);
    if (!decodeError.isEmpty()) {
        m_lastError = decodeError;
    }
    return true;
}

QString UserDefaults::lastError() const
{
    const QMutexLocker lock(&m_mutex);
    return m_lastError;
}

} // namespace platform
