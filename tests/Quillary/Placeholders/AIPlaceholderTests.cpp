#include "Quillary/Placeholders/AIPlaceholder.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

#include "Quillary/Foundation/NotificationNames.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"

#include <gtest/gtest.h>

using namespace quillary;

namespace {

// Answers every request with the instruction and the input, or holds it until cancelled.
class FakeService : public AIPlaceholderServiceProtocol
{
public:
    struct Held : Request
    {
        std::function<void(const Result &)> completion;
        void cancel() override
        {
            if (completion) {
                completion(Failure {Failure::Kind::cancelled, {}});
                completion = nullptr;
            }
        }
    };

    bool hold = false;
    int requests = 0;
    std::optional<QString> lastInput;
    QString lastInstruction;
    std::optional<QString> lastModel;
    std::shared_ptr<Held> held;

    std::shared_ptr<Request>
    resolveAIPlaceholder(const std::optional<QString> &input, const QString &instruction,
                         const std::optional<QString> &model,
                         std::function<void(const Result &)> completion) override
    {
        ++requests;
        lastInput = input;
        lastInstruction = instruction;
        lastModel = model;
        if (hold) {
            held = std::make_shared<Held>();
            held->completion = std::move(completion);
            return held;
        }
        completion(QStringLiteral("answer"));
        return nullptr;
    }
};

struct Fixture
{
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    platform::MemoryPasteboard board;
    AIPlaceholder placeholder {[this] { return service; }, &board};

    QString resolve(const QString &encoded)
    {
        QString value;
        int calls = 0;
        placeholder.resolve(encoded, [&](const QString &v) {
            value = v;
            ++calls;
        });
        EXPECT_EQ(calls, 1) << encoded.toStdString();
        return value;
    }

    QString resolve(const QString &encoded, const PlaceholderParameters &inputs)
    {
        QString value;
        int calls = 0;
        placeholder.resolve(encoded, inputs, [&](const QString &v) {
            value = v;
            ++calls;
        });
        EXPECT_EQ(calls, 1) << encoded.toStdString();
        return value;
    }
};

} // namespace

TEST(AIPlaceholderTest, ResolvesByInputMode)
{
    Fixture f;
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|None|Write a haiku@}")), QStringLiteral("answer"));
    EXPECT_FALSE(f.service->lastInput);
    EXPECT_EQ(f.service->lastInstruction, QStringLiteral("Write a haiku"));

    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|Selection|Fix grammar@}")),
              QStringLiteral("#PLEASE SELECT TEXT#"));
    f.placeholder.setSelectedText([] { return std::optional<QString>(QStringLiteral("   ")); });
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|Selection|Fix grammar@}")),
              QStringLiteral("#PLEASE SELECT TEXT#"));
    EXPECT_EQ(f.service->requests, 1);

    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|Clipboard|Sum@}")),
              QStringLiteral("#NO TEXT IN CLIPBOARD#"));
    f.board.setString(QStringLiteral("text on the board"));
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|Foo|Explain@}")),
              QStringLiteral("#PLEASE SELECT TEXT#"));
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|Clipboard|Sum@}")), QStringLiteral("answer"));
    EXPECT_EQ(f.service->lastInput, QStringLiteral("text on the board"));

    const QString translate = QStringLiteral("{@ai|ClipboardAndParam|Translate to %@@}");
    EXPECT_EQ(f.resolve(translate, {{"paramValue", " "}}),
              QStringLiteral("#AI prompt parameter not provided#"));
    EXPECT_EQ(f.resolve(translate, {{"paramValue", "German"}}), QStringLiteral("answer"));
    EXPECT_EQ(f.service->lastInstruction, QStringLiteral("Translate to German"));

    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|textfield|Explain@}"), {{"inputValue", "  "}}),
              QStringLiteral("answer"));
    EXPECT_EQ(f.service->lastInput, QString());
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|None|  @}")), QStringLiteral("#ERROR#"));
}

TEST(AIPlaceholderTest, UnconfiguredServiceGivesTheMissingKeyMarker)
{
    platform::MemoryPasteboard board;
    AIPlaceholder placeholder({}, &board);
    QString value;
    placeholder.resolve(QStringLiteral("{@ai|None|Write a haiku@}"),
                        [&](const QString &v) { value = v; });
    EXPECT_EQ(value, QStringLiteral("#AI API key is not set#"));
}

TEST(AIPlaceholderTest, CancelStopsTheRunningRequest)
{
    Fixture f;
    f.service->hold = true;
    QString value;
    f.placeholder.resolve(QStringLiteral("{@ai|None|Slow@}"), [&](const QString &v) { value = v; });
    EXPECT_TRUE(value.isEmpty());
    platform::NotificationCenter::defaultCenter().post(NotificationNames::aiCancelled());
    EXPECT_EQ(value, QStringLiteral("#CANCELLED#"));
    // Nothing runs now: a second cancel does nothing.
    platform::NotificationCenter::defaultCenter().post(NotificationNames::aiCancelled());
}

TEST(AIPlaceholderTest, WritesAndChecksTheConfiguration)
{
    Fixture f;
    const QString clipboardParam
        = AIPlaceholder::title(AIPlaceholder::InputMode::clipboardAndParam);
    EXPECT_EQ(f.placeholder.encode(
                  {{"", "inputMode", AIPlaceholder::title(AIPlaceholder::InputMode::clipboard)},
                   {"", "instruction", "Summarize\nin one sentence"},
                   {"", "model", f.placeholder.defaultValue("model")}}),
              QStringLiteral("{@ai|Clipboard|Summarize in one sentence@}"));
    EXPECT_THROW(f.placeholder.validate(
                     {{"", "inputMode", clipboardParam}, {"", "instruction", "Translate"}}),
                 PlaceholderValidationError);
    EXPECT_THROW(f.placeholder.validate({{"", "instruction", "  "}}), PlaceholderValidationError);
    EXPECT_NO_THROW(
        f.placeholder.validate({{"", "inputMode", clipboardParam}, {"", "instruction", "To %@"}}));

    EXPECT_EQ(AIPlaceholder::shortInstruction(QString(30, QLatin1Char('a'))),
              QString(25, QLatin1Char('a')) + QStringLiteral("..."));
    EXPECT_EQ(AIPlaceholder::shortInstruction(QString(27, QLatin1Char('a'))),
              QString(27, QLatin1Char('a')));
    const FormFields fields
        = f.placeholder.inputFields(QStringLiteral("{@ai|TextField|Explain this@}"));
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].fieldId, QStringLiteral("inputValue"));
    EXPECT_EQ(fields[0].configuration.title(), QStringLiteral("Explain this"));
    EXPECT_TRUE(f.placeholder.inputFields(QStringLiteral("{@ai|Foo|x@}")).empty());
}
