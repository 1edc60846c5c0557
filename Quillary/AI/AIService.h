#pragma once

#include "Quillary/AI/AIServiceProtocol.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace quillary {

class CustomAIApiProtocol;
class KeychainServiceProtocol;
class LanguagesProviderProtocol;
class OpenAIApiProtocol;
class SharedSettingsRepositoryProtocol;

// The names of the instruction files (".json", compiled in as resources).
namespace AIInstructions {
inline QString insertPlaceholders()
{
    return QStringLiteral("insert-placeholders-model");
}
inline QString templateGenerator()
{
    return QStringLiteral("template-generator-model");
}
inline QString aiPlaceholder()
{
    return QStringLiteral("ai-placeholder-model");
}
} // namespace AIInstructions

class AIService : public AIServiceProtocol
{
public:
    // The bytes of the instruction file of a name, or nothing when there is none; a file that
    // cannot be read throws.
    using InstructionLookup = std::function<std::optional<QByteArray>(const QString &name)>;

    // The compiled-in instruction files.
    static InstructionLookup resourceInstructions();

    AIService(std::shared_ptr<SharedSettingsRepositoryProtocol> settingsRepository,
              std::shared_ptr<KeychainServiceProtocol> keychainService,
              std::shared_ptr<OpenAIApiProtocol> openAI,
              std::shared_ptr<CustomAIApiProtocol> customAIApi,
              InstructionLookup instructions = resourceInstructions(),
              std::shared_ptr<const LanguagesProviderProtocol> languagesProvider = {});

    bool isConfigured(const AIModel &model) const override;
    AIModel placeholderModel() const override;
    AIModel templateGenerationModel() const override;
    bool isEditorAIEnabled() const override;

    QCoro::Task<QString> send(std::vector<MessageEntry> instructions, QString input, AIModel model,
                              AICancelHandle cancel = {}) override;
    std::vector<MessageEntry> loadInstructions(const QString &name) const override;
    QCoro::Task<QString> insertPlaceholders(QString templateText, bool isRichText,
                                            AICancelHandle cancel = {}) override;
    QCoro::Task<QString> generateTemplate(QString prompt, bool isRichText,
                                          AICancelHandle cancel = {}) override;
    QCoro::Task<QString> resolveAIPlaceholder(std::optional<QString> input, QString instruction,
                                              std::optional<AIModel> model,
                                              AICancelHandle cancel = {}) override;
    QString convertPlaceholders(const QString &text, bool isRichText) const override;

    // The user message of an AI placeholder: "Input: …\nInstructions: …", or the instruction line
    // alone without an input (an empty input still has its line).
    static QString placeholderMessage(const std::optional<QString> &input,
                                      const QString &instruction);

private:
    AIModel modelFor(const QString &providerKey, bool forPlaceholders) const;

    std::shared_ptr<SharedSettingsRepositoryProtocol> m_settingsRepository;
    std::shared_ptr<KeychainServiceProtocol> m_keychainService;
    std::shared_ptr<OpenAIApiProtocol> m_openAI;
    std::shared_ptr<CustomAIApiProtocol> m_customAIApi;
    InstructionLookup m_instructions;
    std::shared_ptr<const LanguagesProviderProtocol> m_languagesProvider;
};

} // namespace quillary
