/*
 * Reads and writes the AI settings as free functions over a settings store passed in by the
 * caller, with no cache, so each call sees the stored values of that moment. A missing or
 * unreadable value turns into a default instead of an error.
 */
#include "Quillary/AI/AISettings.h"

#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

namespace quillary::AISettings {

namespace {

// The defaults differ on purpose of use: OpenAI has a model name to fall back on, while a custom
// endpoint has none, so its empty name marks it as not configured. The default steps in only when
// the store returns nothing.
QString modelFor(const SharedSettingsRepositoryProtocol &settings, AIProvider provider,
                 const QString &customKey, const QString &openAIKey)
{
    switch (provider) {
    case AIProvider::customAPI:
        return settings.string(customKey).value_or(QString());
    case AIProvider::openAI:
        return settings.string(openAIKey).value_or(QString::fromLatin1(defaultOpenAIModel));
    }
    return {};
}

} // namespace

QString placeholderModel(const SharedSettingsRepositoryProtocol &settings, AIProvider provider)
{
    return modelFor(settings, provider, AISettingsKeys::customPlaceholderModel(),
                    AISettingsKeys::openAIPlaceholderModel());
}

QString templateGenerationModel(const SharedSettingsRepositoryProtocol &settings,
                                AIProvider provider)
{
    return modelFor(settings, provider, AISettingsKeys::customTemplateGenerationModel(),
                    AISettingsKeys::openAITemplateGenerationModel());
}

std::map<QString, QString> customRequestHeaders(const SharedSettingsRepositoryProtocol &settings)
{
    return settings.decodedJSON<std::map<QString, QString>>(AISettingsKeys::customRequestHeaders())
        .value_or(std::map<QString, QString>());
}

AIProvider provider(const SharedSettingsRepositoryProtocol &settings, const QString &key)
{
    // JSON is tried first: "\"customAPI\"" with its quotes decodes here, whereas the bare word
    // customAPI is not valid JSON and is matched as a raw value below.
    if (const auto decoded = settings.decodedJSON<AIProvider>(key)) {
        return *decoded;
    }
    const std::optional<QString> stored = settings.string(key);
    return stored ? aiProviderFromRaw(*stored).value_or(AIProvider::openAI) : AIProvider::openAI;
}

bool setProvider(SharedSettingsRepositoryProtocol &settings, AIProvider provider,
                 const QString &key)
{
    return settings.setJSON(provider, key);
}

CustomAPIConfiguration customAPIConfiguration(const SharedSettingsRepositoryProtocol &settings,
                                              const QString &model)
{
    CustomAPIConfiguration configuration;
    configuration.url = settings.string(AISettingsKeys::customServerUrl()).value_or(QString());
    configuration.headers = customRequestHeaders(settings);
    // Passed in rather than read here, since placeholders and template generation keep separate
    // model names but share the address, headers and time-out.
    configuration.model = model;
    configuration.requestTimeout
        = settings.integer(AISettingsKeys::openAIRequestTimeout()).value_or(defaultRequestTimeout);
    return configuration;
}

} // namespace quillary::AISettings
