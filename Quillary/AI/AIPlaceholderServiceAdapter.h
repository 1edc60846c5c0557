#pragma once

#include "Quillary/Placeholders/AIPlaceholderService.h"

#include <exception>
#include <functional>

namespace quillary {

class AIServiceProtocol;
class SharedSettingsRepositoryProtocol;

// The AI placeholder's service, answered by the AI service: the token's model text becomes a model
// through migrateLegacyModel, and every failure becomes one of the placeholder's kinds. Requests
// may be made from any thread; each starts on the main thread, where the AI service and its
// clients live, and a cancel is carried there too. The services are asked for at the first
// request, so installing the adapter creates nothing.
class AIPlaceholderServiceAdapter : public AIPlaceholderServiceProtocol
{
public:
    AIPlaceholderServiceAdapter(std::function<AIServiceProtocol &()> aiService,
                                std::function<const SharedSettingsRepositoryProtocol &()> settings);

    std::shared_ptr<Request>
    resolveAIPlaceholder(const std::optional<QString> &input, const QString &instruction,
                         const std::optional<QString> &modelOverride,
                         std::function<void(const Result &)> completion) override;

    // The placeholder's kind of a failure of the AI service: the API's message, cancelled, timed
    // out, or anything else with its description (a missing instruction file included).
    static Failure failure(const std::exception_ptr &error);

private:
    std::function<AIServiceProtocol &()> m_aiService;
    std::function<const SharedSettingsRepositoryProtocol &()> m_settings;
};

} // namespace quillary
