#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// The error of the AI subsystem: a request refused or failed (with a fixed text of the clients and
// the service, or the API's own message), an instruction file that is missing or empty, or a model
// answer with nothing in it where the editor needs a text. It carries no localized text; callers
// word it themselves.
class AIError : public QuillaryError
{
public:
    enum class Kind { apiError, missingInstructions, emptyAnswer };

    static AIError apiError(const QString &message);
    static AIError missingInstructions();
    // Its description is a fixed text of ours.
    static AIError emptyAnswer();

    Kind kind() const { return m_kind; }
    // The message of apiError; empty for the other kinds.
    const QString &message() const { return m_message; }

    bool operator==(const AIError &other) const
    {
        return m_kind == other.m_kind && m_message == other.m_message;
    }

private:
    AIError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
};

} // namespace quillary
