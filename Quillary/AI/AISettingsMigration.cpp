/*
 * Moves AI settings from their old keys to the current ones. Each step writes the new values first
 * and clears the old key last, so the old key doubles as the mark that work remains, and a second
 * run finds nothing to do. It should run before the providers are read, because a provider not yet
 * migrated reads as openAI.
 */
#include "Quillary/AI/AISettingsMigration.h"

#include "Quillary/AI/AISettings.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/LegacyOpenAIModel.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

namespace quillary {

namespace {

void migrateCustomModel(SharedSettingsRepositoryProtocol &settings)
{
    const std::optional<QString> stored = settings.string(AISettingsKeys::legacyCustomModel());
    if (!stored) {
        return;
    }
    // A blank name is not worth copying, but its old key is still removed below.
    if (trimmedNonEmpty(*stored)) {
        // If the second write fails, the first has already happened. That does no harm, as the
        // next run writes the same name to both keys again.
        const bool written
            = settings.setString(*stored, AISettingsKeys::customTemplateGenerationModel())
            && settings.setString(*stored, AISettingsKeys::customPlaceholderModel());
        if (!written) {
            // Keep the old name so that the next start tries again rather than losing it.
            return;
        }
    }
    settings.setString(std::nullopt, AISettingsKeys::legacyCustomModel());
    AppLogger::migration().info(QStringLiteral("Migrated custom API model name"));
}

void migrateModelChoice(SharedSettingsRepositoryProtocol &settings, const QString &oldKey,
                        const QString &providerKey, const QString &openAIModelKey,
                        const QString &logLine)
{
    const std::optional<LegacyOpenAIModel> model = settings.decodedJSON<LegacyOpenAIModel>(oldKey);
    // Covers both an absent key and a value that does not decode; neither is touched.
    if (!model) {
        return;
    }
    // A provider that cannot be written reads as openAI, which the model key below serves.
    AISettings::setProvider(
        settings, *model == LegacyOpenAIModel::custom ? AIProvider::customAPI : AIProvider::openAI,
        providerKey);
    // The custom choice has no OpenAI name to store; its model name is carried over by
    // migrateCustomModel.
    if (*model != LegacyOpenAIModel::custom && !settings.setString(toRaw(*model), openAIModelKey)) {
        return;
    }
    settings.setString(std::nullopt, oldKey);
    AppLogger::migration().info(logLine);
}

} // namespace

void migrateAISettings(SharedSettingsRepositoryProtocol &settings)
{
    migrateCustomModel(settings);
    migrateModelChoice(settings, AISettingsKeys::legacyTemplateGenerationModel(),
                       AISettingsKeys::templateGenerationProvider(),
                       AISettingsKeys::openAITemplateGenerationModel(),
                       QStringLiteral("Migrated snippet editor AI model to a provider"));
    migrateModelChoice(settings, AISettingsKeys::legacyPlaceholderModel(),
                       AISettingsKeys::placeholderProvider(),
                       AISettingsKeys::openAIPlaceholderModel(),
                       QStringLiteral("Migrated AI placeholder model to a provider"));
}

} // namespace quillary
