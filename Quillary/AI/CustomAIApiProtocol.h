#pragma once

#include "Quillary/AI/AICancelHandle.h"
#include "Quillary/AI/CustomAPIConfiguration.h"
#include "Quillary/AI/MessageEntry.h"

#include <qcorotask.h>

#include <vector>

namespace quillary {

// Sends one chat request to the user's OpenAI-compatible endpoint and gives the text of the first
// answer. Main thread.
class CustomAIApiProtocol
{
public:
    virtual ~CustomAIApiProtocol() = default;

    // Throws AIError (refused before sending, or the API's message), AITransportError or
    // JSONCodingError (an answer that cannot be read).
    virtual QCoro::Task<QString> send(std::vector<MessageEntry> instructions, QString input,
                                      CustomAPIConfiguration configuration,
                                      AICancelHandle cancel = {})
        = 0;
};

} // namespace quillary
