/*
 * Moves the payloads of public links to and from the object store. Construction leaves behind a
 * client, an error text or neither, and client() turns the last two into a GenericError once a
 * transfer is tried. Every transfer gets its client there.
 */
#include "Quillary/Cloud/SharedSnippetsStorage.h"

#include "Quillary/Cloud/PublicLinkConfiguration.h"
#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/ObjectStore/ObjectStoreClient.h"

namespace quillary {

SharedSnippetsStorage::SharedSnippetsStorage(const PublicLinkConfiguration &configuration,
                                             KeychainProvider keychain)
{
    if (!configuration.connectionString) {
        return;
    }
    try {
        m_client = std::make_unique<platform::ObjectStoreClient>(
            platform::ObjectStoreClient::Configuration {*configuration.connectionString,
                                                        configuration.bucket},
            std::move(keychain));
    } catch (const platform::ObjectStoreError &error) {
        // Kept for client(), so an unusable connection string fails the calls and not the
        // construction.
        m_configurationError = error.message();
    }
}

// Defined here because the header only forward-declares ObjectStoreClient, and unique_ptr needs
// the complete type to delete it.
SharedSnippetsStorage::~SharedSnippetsStorage() = default;

platform::ObjectStoreClient &SharedSnippetsStorage::client() const
{
    if (m_configurationError) {
        throw GenericError::failed(*m_configurationError);
    }
    // Neither a client nor an error text means that no connection string was configured.
    if (!m_client) {
        throw GenericError::failed(QStringLiteral("Could not connect to database"));
    }
    return *m_client;
}

QCoro::Task<void> SharedSnippetsStorage::uploadData(QByteArray data, QString relativePath)
{
    platform::ObjectStoreClient &store = client();
    // Comes first because the metadata below records the identity it returns.
    const QString owner = co_await store.signInAnonymously();
    // "code" is drawn afresh for every upload and read by nobody; it is not the link's code.
    std::map<QString, QString> metadata;
    metadata[QString::fromLatin1("code")] = randomString(10);
    metadata[QString::fromLatin1("owner")] = owner;
    co_await store.putData(relativePath, data, std::move(metadata));
}

QCoro::Task<QByteArray> SharedSnippetsStorage::getData(QString relativePath)
{
    co_return co_await client().getData(relativePath, maximumDownloadSize);
}

QCoro::Task<void> SharedSnippetsStorage::deleteData(QString relativePath)
{
    platform::ObjectStoreClient &store = client();
    // Only the sign-in matters here; the identity it returns is not used.
    co_await store.signInAnonymously();
    co_await store.deleteData(relativePath);
}

} // namespace quillary
