#pragma once

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <chrono>

namespace platform {

// Whether the cloud server of the connection string answers at all (libpq's ping: no login, no
// password needed). It runs on a thread of its own; the caller's thread never waits.
QCoro::Task<bool> isServerAnswering(QByteArray connectionString,
                                    std::chrono::seconds timeout = std::chrono::seconds(60));

} // namespace platform
