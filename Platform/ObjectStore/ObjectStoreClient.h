#pragma once

#include "Platform/ObjectStore/ObjectStoreError.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {

class CloudBackend;
class Keychain;

// Byte objects under paths of one bucket, on the cloud server (see README.md). Reading needs no
// identity; writing and deleting need the installation's anonymous identity, made at the first
// sign-in and kept in the keychain, and touch only that identity's objects.
//
// Calls are tasks: libpq blocks, so the work runs on worker threads and the calling thread never
// waits. Every failure is an ObjectStoreError.
class ObjectStoreClient
{
public:
    // The store refuses larger objects.
    static constexpr qint64 maximumObjectSize = qint64(10) * 1024 * 1024;
    // Both the connection and each statement give up after this long.
    static constexpr int timeoutSeconds = 10;

    struct Configuration
    {
        // A libpq connection string (its password, if any, in libpq's password file).
        QByteArray connectionString;
        // Lower-case letters, digits, ".", "_", "-"; 3 to 63 characters.
        QString bucket;
    };

    // The keychain is asked for the identity on the calling thread, at each sign-in.
    using KeychainProvider = std::function<Keychain &()>;

    ObjectStoreClient(Configuration configuration, KeychainProvider keychain);
    ~ObjectStoreClient();
    ObjectStoreClient(const ObjectStoreClient &) = delete;
    ObjectStoreClient &operator=(const ObjectStoreClient &) = delete;

    // The keychain item of the identity.
    static QString identityKey();

    const QString &bucket() const { return m_configuration.bucket; }

    // Signs in with the installation's identity, making one when there is none yet or the server
    // no longer knows it; answers the identity's id.
    QCoro::Task<QString> signInAnonymously();
    // The identity of the last successful sign-in.
    std::optional<QString> currentUserId() const { return m_userId; }

    // Writes (or replaces) an object of the signed-in identity; without a sign-in it fails with
    // signInFailed. The server sets the metadata's "owner" to the identity's id.
    QCoro::Task<void> putData(QString path, QByteArray data, std::map<QString, QString> metadata);
    // Reads an object; larger than maxSize: objectTooLarge, before any of it is sent.
    QCoro::Task<QByteArray> getData(QString path, qint64 maxSize);
    QCoro::Task<std::map<QString, QString>> metadata(QString path);
    // Deletes an object of the signed-in identity.
    QCoro::Task<void> deleteData(QString path);

private:
    struct Identity
    {
        QString id;
        QString secret;
    };

    std::optional<Identity> storedIdentity();
    Identity signedInIdentity() const;

    Configuration m_configuration;
    KeychainProvider m_keychain;
    std::unique_ptr<CloudBackend> m_backend;
    std::optional<QString> m_userId;
    std::optional<Identity> m_identity;
};

} // namespace platform
