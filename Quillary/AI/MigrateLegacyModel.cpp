/*
 * Resolves model text by a fixed series of tries in which the first match wins. The names must be
 * tried before the final steps, since those accept whatever text is left as a model name.
 */
#include "Quillary/AI/MigrateLegacyModel.h"

#include "Quillary/AI/AISettings.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/LegacyOpenAIModel.h"
#include "Quillary/Foundation/LocaleRegion.h"
#include "Quillary/Foundation/StringExtensions.h"

namespace quillary {

std::optional<AIModel> migrateLegacyModel(const QString &text,
                                          const SharedSettingsRepositoryProtocol &settings)
{
    if (!trimmedNonEmpty(text)) {
        return std::nullopt;
    }
    for (AIProvider provider : allAIProviders()) {
        if (text.compare(shownName(provider), Qt::CaseInsensitive) != 0) {
            continue;
        }
        // The provider's name says nothing about a model, so the model comes from the settings.
        const QString model = AISettings::placeholderModel(settings, provider);
        if (provider == AIProvider::openAI) {
            return AIModel::openAI(model);
        }
        return AIModel::customAPI(AISettings::customAPIConfiguration(settings, model));
    }
    // Tried before the region is asked, so "gpt-5 MINI" becomes OpenAI's "gpt-5-mini" in every
    // region.
    if (const std::optional<QString> identifier = legacyModelIdentifierForDisplayName(text)) {
        return AIModel::openAI(*identifier);
    }
    // The placeholder provider setting is read only when the region test fails.
    if (LocaleRegion::isCurrentRegionChina()
        || AISettings::provider(settings, AISettingsKeys::placeholderProvider())
            == AIProvider::customAPI) {
        return AIModel::customAPI(AISettings::customAPIConfiguration(settings, text));
    }
    return AIModel::openAI(text);
}

} // namespace quillary
