/*
 * Each request is answered before the call returns, on the caller's own thread, with an `apiError`
 * failure; the null result means there is nothing to cancel.
 */
#include "Quillary/Placeholders/AIPlaceholderService.h"

namespace quillary {

std::shared_ptr<AIPlaceholderServiceProtocol::Request>
UnconfiguredAIPlaceholderService::resolveAIPlaceholder(
    const std::optional<QString> &, const QString &, const std::optional<QString> &,
    std::function<void(const Result &)> completion)
{
    completion(Failure {Failure::Kind::apiError, QStringLiteral("AI API key is not set")});
    return nullptr;
}

} // namespace quillary
