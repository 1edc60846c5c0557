#pragma once

#include "Quillary/AI/AICancelHandle.h"
#include "Quillary/AI/MessageEntry.h"

#include <qcorotask.h>

#include <vector>

namespace quillary {

// Sends one chat-completions request to OpenAI and gives the text of the first answer. Main thread.
class OpenAIApiProtocol
{
public:
    virtual ~OpenAIApiProtocol() = default;

    // Throws AIError (refused before sending, or the API's message), AITransportError or
    // JSONCodingError (an answer that cannot be read).
    virtual QCoro::Task<QString> send(std::vector<MessageEntry> instructions, QString input,
                                      QString model, AICancelHandle cancel = {})
        = 0;
};

} // namespace quillary
