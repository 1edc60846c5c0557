#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace platform {

// Runs a nested event loop until the task is done and answers its value or throws its error, for
// programs and tests that have nothing else to do meanwhile. (QCoro's own waitFor never returns
// when the task throws.)
namespace detail {

template<class T>
QCoro::Task<std::pair<std::optional<T>, std::exception_ptr>> capture(QCoro::Task<T> task)
{
    try {
        co_return std::pair<std::optional<T>, std::exception_ptr> {co_await std::move(task),
                                                                   nullptr};
    } catch (...) {
        co_return std::pair<std::optional<T>, std::exception_ptr> {std::nullopt,
                                                                   std::current_exception()};
    }
}

struct Failure
{
    std::exception_ptr error;
};

inline QCoro::Task<Failure> captureVoid(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
        co_return Failure {};
    } catch (...) {
        co_return Failure {std::current_exception()};
    }
}

} // namespace detail

template<class T>
T waitFor(QCoro::Task<T> &&task)
{
    auto [value, error] = QCoro::waitFor(detail::capture(std::move(task)));
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*value);
}

inline void waitFor(QCoro::Task<> &&task)
{
    if (const detail::Failure failure = QCoro::waitFor(detail::captureVoid(std::move(task)));
        failure.error) {
        std::rethrow_exception(failure.error);
    }
}

} // namespace platform
