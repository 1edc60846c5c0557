#pragma once

#include "Quillary/AI/AIProvider.h"
#include "Quillary/AI/CustomAPIConfiguration.h"

#include <map>

namespace quillary {

class SharedSettingsRepositoryProtocol;

// The AI assistant's reads and writes of the app-group settings. The settings store knows no AI
// type, so these live here as functions over it.
namespace AISettings {

constexpr const char *defaultOpenAIModel = "gpt-5.4-nano";
constexpr qint64 defaultRequestTimeout = 120;

// The model name for AI placeholders: for customAPI "ai-custom-placeholder-model" or empty, for
// openAI "ai-openai-placeholder-model" or "gpt-5.4-nano".
QString placeholderModel(const SharedSettingsRepositoryProtocol &settings, AIProvider provider);
// The same for the snippet editor's template generation.
QString templateGenerationModel(const SharedSettingsRepositoryProtocol &settings,
                                AIProvider provider);

// "ai-custom-request-headers" as a JSON object of strings; empty when missing or unreadable.
std::map<QString, QString> customRequestHeaders(const SharedSettingsRepositoryProtocol &settings);

// The provider stored under a provider key ("ai-placeholder-provider",
// "ai-template-generation-provider"). It is written as JSON text ("\"customAPI\""); the bare raw
// value that earlier settings screens wrote is accepted too. Anything else is openAI.
AIProvider provider(const SharedSettingsRepositoryProtocol &settings, const QString &key);
// Writes the provider as JSON text; false when it was not stored.
bool setProvider(SharedSettingsRepositoryProtocol &settings, AIProvider provider,
                 const QString &key);

// The custom endpoint as configured ("ai-custom-server-url" or empty, the request headers, the
// request timeout "ai-openai-request-timeout" or 120) with the given model name.
CustomAPIConfiguration customAPIConfiguration(const SharedSettingsRepositoryProtocol &settings,
                                              const QString &model);

} // namespace AISettings

} // namespace quillary
