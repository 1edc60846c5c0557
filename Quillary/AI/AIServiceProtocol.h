#pragma once

#include "Quillary/AI/AICancelHandle.h"
#include "Quillary/AI/AIModel.h"
#include "Quillary/AI/MessageEntry.h"

#include <qcorotask.h>

#include <optional>
#include <vector>

namespace quillary {

// The one entry point for AI work: picks the provider and model of each purpose from the settings
// (read afresh at every call), loads the purpose's instructions, sends them with the user's text
// through the matching client and post-processes the answer. Everything here is for the main
// thread; the asynchronous flows load their instructions before anything else, so a missing file
// ends a flow before any request. A cancelled handle ends a flow with AITransportError::cancelled.
class AIServiceProtocol
{
public:
    virtual ~AIServiceProtocol() = default;

    // OpenAI: a model name and a stored key that is not blank. Custom endpoint: a URL and a model
    // name (its key is optional).
    virtual bool isConfigured(const AIModel &model) const = 0;
    virtual AIModel placeholderModel() const = 0;
    virtual AIModel templateGenerationModel() const = 0;
    // Whether the snippet editor offers its AI actions: "editor-ai-features" is exactly "YES" and
    // the template-generation model is configured.
    virtual bool isEditorAIEnabled() const = 0;

    // The client's answer unchanged; the client's errors pass through unchanged.
    virtual QCoro::Task<QString> send(std::vector<MessageEntry> instructions, QString input,
                                      AIModel model, AICancelHandle cancel = {})
        = 0;
    // The messages of an instruction file. Throws AIError::missingInstructions for a file that is
    // absent or holds an empty list, and the read or decoding error for one that cannot be read.
    virtual std::vector<MessageEntry> loadInstructions(const QString &name) const = 0;

    // Both editor flows throw AIError::emptyAnswer when the model answers with nothing (or with a
    // rich text without characters or images), before any rewriting, so the editor never
    // replaces a template with an empty one.
    //
    // The template with the model's markers turned into placeholder tokens; a rich template goes
    // out as RTF source and comes back in the stored rich-text form. Throws
    // AIError::apiError("Could not convert RTF format") when a rich template has no RTF form.
    virtual QCoro::Task<QString> insertPlaceholders(QString templateText, bool isRichText,
                                                    AICancelHandle cancel = {})
        = 0;
    // A new template from the user's prompt, in the stored rich-text form when asked for.
    virtual QCoro::Task<QString> generateTemplate(QString prompt, bool isRichText,
                                                  AICancelHandle cancel = {})
        = 0;
    // The answer to an AI placeholder, unchanged. Without a model the placeholder model is used.
    virtual QCoro::Task<QString>
    resolveAIPlaceholder(std::optional<QString> input, QString instruction,
                         std::optional<AIModel> model, AICancelHandle cancel = {})
        = 0;

    // Turns the model's markers "<#type|label|extra#>" into placeholder tokens; never fails. Rich
    // text is read and written in the stored rich-text form; a token takes the attributes of its
    // marker's first character.
    virtual QString convertPlaceholders(const QString &text, bool isRichText) const = 0;
};

} // namespace quillary
