#pragma once

#include "Quillary/AI/AIModel.h"

#include <optional>

namespace quillary {

class SharedSettingsRepositoryProtocol;

// Turns the model text written in an AI placeholder into a model: nothing for a blank text (the
// caller then uses the placeholder model); a provider's shown name picks that provider as
// configured; a legacy model's display name picks that OpenAI model; any other text is a model
// name, for the custom endpoint in region "CN" or when it serves AI placeholders, else for OpenAI.
std::optional<AIModel> migrateLegacyModel(const QString &text,
                                          const SharedSettingsRepositoryProtocol &settings);

} // namespace quillary
