#pragma once

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudError.h"
#include "Platform/Cloud/WaitFor.h"
#include "tests/support/CloudServer.h"

#include <QCoro/QCoroTask>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cloudtest {

using namespace platform;

// Each test makes accounts and zones of its own names, so tests share one cluster and need no
// clean-up between them.
inline QString unique(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

inline std::unique_ptr<CloudContainer> containerFor(testsupport::CloudServer &server,
                                                    const QString &user)
{
    return std::make_unique<CloudContainer>(server.connectionString(user));
}

template<class T>
T await(QCoro::Task<T> &&task)
{
    return platform::waitFor(std::move(task));
}

inline void await(QCoro::Task<> &&task)
{
    platform::waitFor(std::move(task));
}

// The code of the CloudError the call throws; fails the test when it throws nothing.
inline std::optional<CloudError::Code> errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const CloudError &error) {
        return error.code();
    }
    return std::nullopt;
}

inline Record note(const RecordZoneId &zone, const QString &name,
                   const QString &text = QStringLiteral("x"))
{
    Record record(QStringLiteral("Note"), RecordId {name, zone});
    record.setValue(QStringLiteral("text"), text);
    return record;
}

} // namespace cloudtest
