#pragma once

#include <QString>

namespace quillary::AISettingsKeys {

// Keys of the app-group suite that the AI assistant owns.
inline QString placeholderProvider()
{
    return QStringLiteral("ai-placeholder-provider");
}
inline QString templateGenerationProvider()
{
    return QStringLiteral("ai-template-generation-provider");
}
inline QString openAIPlaceholderModel()
{
    return QStringLiteral("ai-openai-placeholder-model");
}
inline QString openAITemplateGenerationModel()
{
    return QStringLiteral("ai-openai-template-generation-model");
}
inline QString customPlaceholderModel()
{
    return QStringLiteral("ai-custom-placeholder-model");
}
inline QString customTemplateGenerationModel()
{
    return QStringLiteral("ai-custom-template-generation-model");
}
inline QString customServerUrl()
{
    return QStringLiteral("ai-custom-server-url");
}
inline QString customRequestHeaders()
{
    return QStringLiteral("ai-custom-request-headers");
}
inline QString openAIRequestTimeout()
{
    return QStringLiteral("ai-openai-request-timeout");
}
// "YES" (exactly) switches the snippet editor's AI actions on.
inline QString editorAIFeatures()
{
    return QStringLiteral("editor-ai-features");
}

// Keys of earlier versions, read once by the settings migration and then removed.
inline QString legacyCustomModel()
{
    return QStringLiteral("ai-custom-model");
}
inline QString legacyTemplateGenerationModel()
{
    return QStringLiteral("ai-template-generation-model");
}
inline QString legacyPlaceholderModel()
{
    return QStringLiteral("ai-placeholder-model");
}

} // namespace quillary::AISettingsKeys

namespace quillary::AISettingsKeys {

// The OpenAI client's limits and its running token count.
inline QString openAIMaxInputLength()
{
    return QStringLiteral("ai-openai-max-input-length");
}
inline QString openAIMaxOutputTokens()
{
    return QStringLiteral("ai-openai-max-output-tokens");
}
inline QString openAIUsedTokens()
{
    return QStringLiteral("ai-openai-used-tokens");
}

} // namespace quillary::AISettingsKeys
