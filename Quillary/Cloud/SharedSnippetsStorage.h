#pragma once

#include "Quillary/Cloud/SharedSnippetsStorageProtocol.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Keychain;
class ObjectStoreClient;
} // namespace platform

namespace quillary {

struct PublicLinkConfiguration;

// The payloads of public links in the object store (Platform/ObjectStore). Without a configured
// store every call fails with "Could not connect to database" before any traffic; with an
// unusable configuration, with the sentence that says why. Uploads and deletions sign in with the
// installation's anonymous identity first; downloads do not.
class SharedSnippetsStorage : public SharedSnippetsStorageProtocol
{
public:
    // The payloads of public links are far smaller; larger objects are not read.
    static constexpr qint64 maximumDownloadSize = qint64(10) * 1024 * 1024;

    using KeychainProvider = std::function<platform::Keychain &()>;
    SharedSnippetsStorage(const PublicLinkConfiguration &configuration, KeychainProvider keychain);
    ~SharedSnippetsStorage() override;

    QCoro::Task<void> uploadData(QByteArray data, QString relativePath) override;
    QCoro::Task<QByteArray> getData(QString relativePath) override;
    QCoro::Task<void> deleteData(QString relativePath) override;

private:
    platform::ObjectStoreClient &client() const;

    std::unique_ptr<platform::ObjectStoreClient> m_client;
    std::optional<QString> m_configurationError;
};

} // namespace quillary
