#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace quillary {

// What the AI placeholder needs of the AI service: one request for an instruction applied to an
// input, answered exactly once. The AI assistant provides the real service; without one the
// placeholder answers as an unconfigured service would.
class AIPlaceholderServiceProtocol
{
public:
    struct Failure
    {
        enum class Kind { apiError, cancelled, timedOut, other };
        Kind kind = Kind::other;
        QString message;
    };
    using Result = std::variant<QString, Failure>;

    // A running request; cancelling makes it end with a `cancelled` failure.
    class Request
    {
    public:
        virtual ~Request() = default;
        virtual void cancel() = 0;
    };

    virtual ~AIPlaceholderServiceProtocol() = default;
    // The completion may be called on any thread.
    virtual std::shared_ptr<Request>
    resolveAIPlaceholder(const std::optional<QString> &input, const QString &instruction,
                         const std::optional<QString> &modelOverride,
                         std::function<void(const Result &)> completion)
        = 0;
};

// The service of a process that has no AI configured: every request fails at once as a request
// without an API key does.
class UnconfiguredAIPlaceholderService : public AIPlaceholderServiceProtocol
{
public:
    std::shared_ptr<Request>
    resolveAIPlaceholder(const std::optional<QString> &input, const QString &instruction,
                         const std::optional<QString> &modelOverride,
                         std::function<void(const Result &)> completion) override;
};

} // namespace quillary
