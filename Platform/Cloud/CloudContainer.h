#pragma once

#include "Platform/Cloud/AccountStatus.h"
#include "Platform/Cloud/CloudDatabase.h"
#include "Platform/Cloud/CloudFaults.h"
#include "Platform/Cloud/CloudShare.h"
#include "Platform/Cloud/DatabaseScope.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace platform {

class CloudBackend;
class CloudListener;
class UserDefaults;

// The cloud server of this installation, reached through libpq: the connection string of the
// standard setting "cloudServerURL" or of QUILLARY_CLOUD_URL (which wins). Its user is the
// account. Without one there is no account and everything stays local. The password comes only
// from libpq's password file; a connection string holding one is refused.
class CloudContainer : public QObject
{
    Q_OBJECT
public:
    static QString settingKey() { return QStringLiteral("cloudServerURL"); }
    static std::optional<QByteArray>
    configuredConnectionString(const UserDefaults *standardSettings);

    explicit CloudContainer(std::optional<QByteArray> connectionString, QObject *parent = nullptr);
    ~CloudContainer() override;

    bool isConfigured() const { return m_connectionString.has_value(); }

    // Never throws: noAccount without a connection, couldNotDetermine when the server cannot be
    // asked.
    QCoro::Task<AccountStatus> accountStatus();
    // The account name of this login.
    QCoro::Task<QString> currentUserName();

    CloudDatabase &privateCloudDatabase() { return m_private; }
    CloudDatabase &sharedCloudDatabase() { return m_shared; }
    CloudDatabase &database(DatabaseScope scope);

    // Only an invited account (or the owner) is told what an invitation is about.
    QCoro::Task<ShareMetadata> fetchShareMetadata(QString invitationToken);
    // The invited account accepts; the zone then is in its shared database.
    QCoro::Task<ShareMetadata> acceptShare(QString invitationToken);
    // A participant leaves a share it was invited to or accepted.
    QCoro::Task<> leaveShare(RecordZoneId zone);

    // Notifications: zoneChanged when a zone the account reads changed, databaseChanged when the
    // zone feed of a database grew, accountChanged when the account's status changed, and
    // everythingChanged after the listener lost its connection and has it again.
    void startListening();
    void stopListening();
    bool isListening() const;
    // The server refused the account in a call that the last status check let through: the
    // status changed (whether or not its notification came, and before or after a check), so
    // accountChanged tells those who follow it to ask again.
    void noteAccountRefused() { emit accountChanged(); }

    CloudFaults &faults() { return m_faults; }

    // For the databases.
    CloudBackend &backend();

signals:
    void accountChanged();
    void zoneChanged(platform::DatabaseScope scope, platform::RecordZoneId zone);
    void databaseChanged(platform::DatabaseScope scope);
    void everythingChanged();
    void listening(bool resumed);

private:
    void handleNotification(const QByteArray &payload);

    std::optional<QByteArray> m_connectionString;
    std::unique_ptr<CloudBackend> m_backend;
    std::unique_ptr<CloudListener> m_listener;
    CloudFaults m_faults;
    CloudDatabase m_private;
    CloudDatabase m_shared;
};

} // namespace platform
