#pragma once

#include "Platform/Analytics/ErrorRecord.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace platform {

// The analytics and crash-report SDK: usage events, user properties, the crash report's custom
// log and non-fatal error records. Calls never fail towards the caller; an implementation that
// cannot store something says so on standard error.
//
// A program installs one implementation for the whole process with setShared(); until it does
// (and in programs that report nothing), shared() is empty and nothing is reported.
class Analytics
{
public:
    virtual ~Analytics() = default;

    // An absent parameters dictionary is passed on as absent, not as an empty one.
    virtual void logEvent(const QString &name, const std::optional<QVariantMap> &parameters) = 0;
    // An absent value clears the property.
    virtual void setUserProperty(const QString &name, const std::optional<QString> &value) = 0;
    // One line of the crash report's custom log.
    virtual void log(const QString &line) = 0;
    virtual void recordError(const ErrorRecord &error, const QVariantMap &extraUserInfo) = 0;

    static std::shared_ptr<Analytics> shared();
    // Replaces the process-wide SDK; an empty pointer switches reporting off.
    static void setShared(std::shared_ptr<Analytics> analytics);
};

} // namespace platform
