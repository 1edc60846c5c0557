/*
 * Gathers the settings that public links depend on and judges the two that feed the cipher. read
 * starts from the defaults, lays the stored settings over them and picks the object store's
 * address. It checks nothing itself: a malformed key constant or IV is kept as it stands and comes
 * to light when ShareService asks cipherError before encrypting or decrypting.
 */
#include "Quillary/Cloud/PublicLinkConfiguration.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QRegularExpression>

namespace quillary {

namespace {

// Null settings read as an absent value, which leaves the defaults of read in place.
std::optional<QString> setting(const platform::UserDefaults *settings, const QString &key)
{
    if (!settings) {
        return std::nullopt;
    }
    return settings->string(key);
}

} // namespace

QString PublicLinkConfiguration::keyConstantSettingKey()
{
    return QStringLiteral("publicLinkKeyConstant");
}

QString PublicLinkConfiguration::ivSettingKey()
{
    return QStringLiteral("publicLinkIV");
}

QString PublicLinkConfiguration::objectStoreSettingKey()
{
    return QStringLiteral("objectStoreURL");
}

QString PublicLinkConfiguration::bucketSettingKey()
{
    return QStringLiteral("objectStoreBucket");
}

// Drawn once at random for this program and kept unchanged, so every build reads every other's
// links; a setting of the same name overrides each.
QString PublicLinkConfiguration::defaultKeyConstant()
{
    return QStringLiteral("e7b1ee7a9c854fe05b746812ca095b5e");
}

QString PublicLinkConfiguration::defaultIV()
{
    return QStringLiteral("xww3NJAWNMZs8ryJ");
}

QString PublicLinkConfiguration::defaultBucket()
{
    return QStringLiteral("quillary-shared-snippets");
}

PublicLinkConfiguration
PublicLinkConfiguration::read(const platform::UserDefaults *standardSettings)
{
    PublicLinkConfiguration configuration;
    // A stored value replaces the default even when it is malformed; cipherError reports it later.
    if (const auto key = setting(standardSettings, keyConstantSettingKey())) {
        configuration.keyConstant = *key;
    }
    if (const auto iv = setting(standardSettings, ivSettingKey())) {
        configuration.iv = *iv;
    }
    if (const auto bucket = setting(standardSettings, bucketSettingKey())) {
        configuration.bucket = *bucket;
    }
    // The first source that is not blank wins: environment, setting, cloud server. A variable
    // holding only spaces trims to empty, so the stored setting is used.
    const QByteArray override = qgetenv("QUILLARY_OBJECT_STORE_URL").trimmed();
    const std::optional<QString> stored = setting(standardSettings, objectStoreSettingKey());
    if (!override.isEmpty()) {
        configuration.connectionString = override;
    } else if (stored && !stored->trimmed().isEmpty()) {
        configuration.connectionString = stored->trimmed().toUtf8();
    } else {
        configuration.connectionString
            = platform::CloudContainer::configuredConnectionString(standardSettings);
    }
    return configuration;
}

// The key constant is looked at first, so when both values are malformed only that one is named.
std::optional<QString> PublicLinkConfiguration::cipherError() const
{
    // Anchored on the whole text: "$" would let a final line break through.
    static const QRegularExpression hex(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
    if (!hex.match(keyConstant).hasMatch()) {
        return QStringLiteral("The setting \"%1\" must be 32 lower-case hexadecimal characters.")
            .arg(keyConstantSettingKey());
    }
    // Space to tilde, one byte each in UTF-8, so 16 characters give the 16 bytes of an AES block;
    // with one "é" among them it would be 17.
    static const QRegularExpression ascii(
        QRegularExpression::anchoredPattern(QStringLiteral("[\\x20-\\x7e]{16}")));
    if (!ascii.match(iv).hasMatch()) {
        return QStringLiteral("The setting \"%1\" must be 16 ASCII characters.")
            .arg(ivSettingKey());
    }
    return std::nullopt;
}

} // namespace quillary
