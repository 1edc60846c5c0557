#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace platform {

// A key-value store of small settings, like the user defaults of a program or of a suite shared by
// several programs. Values are QVariants of these types only: bool, qint64 (any integer type is
// accepted and stored as qint64), double, QString, QDateTime (kept in UTC, milliseconds),
// QByteArray, QVariantList and QVariantMap of such values (QStringList and QVariantHash are
// accepted too).
//
// A file-backed instance keeps one JSON file (format in DefaultsCodec.h). Every write goes to disk
// at once: under a lock file it reads the file afresh, changes only its own key and replaces the
// file atomically, so two processes writing different keys never lose each other's values. Every
// read first checks whether the file was replaced since it was last read (inode, size and
// modification time), so a value another process wrote is seen at the next read. A file watcher
// also reports such changes through changed() while the event loop runs.
//
// The file is only ever a regular file of the user's (see OwnFile.h), written with mode 0600. A
// link, a pipe or another user's file at its path reads as empty with the reason in lastError(),
// and every write fails with that reason, leaving it untouched.
//
// All functions may be called from any thread. changed() is emitted on the thread that wrote, or,
// for changes made by another process, on the thread that noticed them (the main thread's event
// loop, or the thread of the read that found the new file).
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // The standard defaults of a program: <configDirectory>/<program>.json. One shared instance
    // per file in the process; nothing when the folder cannot be created.
    static std::shared_ptr<UserDefaults> standard(const QString &program);
    // A named suite shared by programs of one app group: <appGroup(name)>/<name>.json, where the
    // suite's name is also the app group's identifier. Nothing when the folder cannot be created.
    static std::shared_ptr<UserDefaults> suite(const QString &name);
    // The shared instance over any file (for tools and tests).
    static std::shared_ptr<UserDefaults> atPath(const QString &filePath);
    // A fresh store that lives only in memory, for tests.
    static std::shared_ptr<UserDefaults> inMemory();

    ~UserDefaults() override;

    // Empty for an in-memory store.
    QString filePath() const;

    bool contains(const QString &key) const;
    // The stored value, or an invalid QVariant when the key is absent.
    QVariant value(const QString &key) const;
    QStringList keys() const;
    QVariantMap dictionaryRepresentation() const;

    // Typed reads, converting between numbers as defaults traditionally do. Absent keys and values
    // of other types give false, 0 or nothing.
    // bool: a bool; a number other than 0; a string "yes"/"true" (any case) or a non-zero integer.
    bool boolValue(const QString &key) const;
    // integer: an integer; a double cut toward zero; a bool as 0 or 1; a string of an integer.
    qint64 integer(const QString &key) const;
    double doubleValue(const QString &key) const;
    // string: a string, or a number written in decimal.
    std::optional<QString> string(const QString &key) const;
    // The same reading of a stored value, for the value update() hands to its change.
    static std::optional<QString> stringOf(const QVariant &stored);
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QVariantList> array(const QString &key) const;
    std::optional<QVariantMap> dictionary(const QString &key) const;

    // Stores the value; an invalid QVariant removes the key. Returns false, with the reason in
    // lastError(), for a value of a type the defaults cannot hold (nothing is changed) or when the
    // file cannot be written (the file keeps its old content).
    bool setValue(const QString &key, const QVariant &value);
    bool remove(const QString &key);

    // What update() makes of a key's stored value (an invalid QVariant when the key is absent):
    // the new value, an invalid QVariant to remove the key, or nothing to leave it as it is.
    using Update = std::function<std::optional<QVariant>(const QVariant &stored)>;
    // Changes a key from its value as stored at this moment, in one step: under the file's lock
    // the file is read afresh, `change` gets the key's value and what it returns is written, so no
    // write of another thread or process falls between the read and the write. Every change of a
    // value that depends on its previous value (a counter, a list) goes through here; a read
    // followed by setValue() loses what others wrote in between.
    // `change` runs while this store is locked and must not use this store. Returns false, with
    // the reason in lastError(), as setValue() does; true when `change` left the value alone. An
    // exception thrown by `change` passes through, and nothing is written.
    bool update(const QString &key, const Update &change);

    // The reason of the last failed write, or a problem found reading the file (a damaged file
    // reads as empty; it is kept beside the new one as <file>.broken at the next write).
    QString lastError() const;

signals:
    // The keys whose values changed, were added or were removed, by this process or another.
    void changed(const QStringList &keys);

private:
    explicit UserDefaults(const QString &filePath);
    static std::shared_ptr<UserDefaults> shared(const QString &filePath);

    struct FileStamp;
    // Both expect m_mutex to be held; they return the keys that changed.
    QStringList refreshLocked() const;
    QStringList adoptLocked(const QVariantMap &values) const;
    bool writeLocked(const QString &key, const Update &change, QStringList &changedKeys);
    // The value as it is stored (an invalid one for a removal), or nothing, with the reason in
    // m_lastError, for a value the defaults cannot hold.
    std::optional<QVariant> storable(const QString &key, const QVariant &value) const;
    void startWatching();
    void checkForChanges();

    const QString m_filePath;
    mutable QMutex m_mutex;
    mutable QVariantMap m_values;
    mutable std::unique_ptr<FileStamp> m_stamp;
    mutable QString m_lastError;
    QFileSystemWatcher *m_watcher = nullptr;
};

} // namespace platform
