#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace quillary {

// What every build that exchanges public links must agree on, and where their objects live. Each
// value is a standard setting with a default; links open only between builds with the same key
// constant and IV. The object store's connection string is QUILLARY_OBJECT_STORE_URL, else the
// setting, else the cloud server's (QUILLARY_CLOUD_URL or its setting); none: no object store.
struct PublicLinkConfiguration
{
    static QString keyConstantSettingKey(); // "publicLinkKeyConstant"
    static QString ivSettingKey(); // "publicLinkIV"
    static QString objectStoreSettingKey(); // "objectStoreURL"
    static QString bucketSettingKey(); // "objectStoreBucket"

    static QString defaultKeyConstant();
    static QString defaultIV();
    static QString defaultBucket();

    // 32 lower-case hexadecimal characters; the first 16 take part in every link's key.
    QString keyConstant = defaultKeyConstant();
    // 16 ASCII characters, the IV of every payload.
    QString iv = defaultIV();
    std::optional<QByteArray> connectionString;
    QString bucket = defaultBucket();

    // From the environment and the standard settings (none: the defaults and no object store).
    static PublicLinkConfiguration read(const platform::UserDefaults *standardSettings);

    // A sentence naming the malformed setting; none when the key constant and the IV are usable.
    std::optional<QString> cipherError() const;
    // The half of the key constant that joins the link's code.
    QString keySuffix() const { return keyConstant.left(16); }
};

} // namespace quillary
