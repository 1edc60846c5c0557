/*
 * Replaces the AI service in tests of code written against AIServiceProtocol. The send,
 * insertPlaceholders and generateTemplate methods first note the call and then share answer(),
 * which waits, looks at the cancel handle and runs reply. A test sets the public fields beforehand
 * and reads calls afterwards; the object has to outlive its pending tasks, which use its fields. A
 * call of resolveAIPlaceholder is neither noted nor delayed.
 */
#pragma once

#include "Quillary/AI/AIServiceProtocol.h"
#include "Quillary/AI/AITransportError.h"

#include <qcoro/qcorotimer.h>

#include <QStringList>

#include <chrono>
#include <functional>

namespace quillary::testing {

// Answers every request from a script after a short wait, noticing a cancel meanwhile.
class FakeAIService : public AIServiceProtocol
{
public:
    bool configured = true;
    // The answer, or the error to throw.
    std::function<QString()> reply = [] { return QStringLiteral("answer"); };
    int delayMs = 20;
    QStringList calls;

    bool isConfigured(const AIModel &) const override { return configured; }
    AIModel placeholderModel() const override { return AIModel::openAI("m"); }
    AIModel templateGenerationModel() const override { return AIModel::openAI("m"); }
    bool isEditorAIEnabled() const override { return configured; }
    QCoro::Task<QString> send(std::vector<MessageEntry> instructions, QString input, AIModel,
                              AICancelHandle cancel) override
    {
        calls.append(QStringLiteral("send %1 %2").arg(instructions.size()).arg(input));
        co_return co_await answer(cancel);
    }
    std::vector<MessageEntry> loadInstructions(const QString &name) const override
    {
        const_cast<FakeAIService *>(this)->calls.append("load " + name);
        return {MessageEntry {ChatRole::system, QStringLiteral("Write it.")}};
    }
    QCoro::Task<QString> insertPlaceholders(QString templateText, bool isRichText,
                                            AICancelHandle cancel) override
    {
        // The flag appears as 1 or 0, as in "insert 1 Hi". The text goes in last, because a later
        // arg() would fill a %1 inside it.
        calls.append(QStringLiteral("insert %1 %2").arg(isRichText).arg(templateText));
        co_return co_await answer(cancel);
    }
    QCoro::Task<QString> generateTemplate(QString prompt, bool isRichText,
                                          AICancelHandle cancel) override
    {
        calls.append(QStringLiteral("generate %1 %2").arg(isRichText).arg(prompt));
        co_return co_await answer(cancel);
    }
    QCoro::Task<QString> resolveAIPlaceholder(std::optional<QString>, QString,
                                              std::optional<AIModel>, AICancelHandle) override
    {
        co_return QString();
    }
    QString convertPlaceholders(const QString &text, bool isRichText) const override
    {
        return QStringLiteral("converted(%1,%2)").arg(text).arg(isRichText);
    }

private:
    QCoro::Task<QString> answer(AICancelHandle cancel)
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        // Looked at once, when the whole delay is over: with 20 ms, a cancel after 5 ms still
        // throws at 20, and reply is not run.
        if (cancel.isCancelled()) {
            throw AITransportError::cancelled();
        }
        co_return reply();
    }
};

} // namespace quillary::testing
