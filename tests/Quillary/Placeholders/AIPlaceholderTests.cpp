/*
 * Runs AI placeholder tokens such as {@ai|None|Write a haiku@} against a fake service and checks
 * the text that replaces them. The input mode picks the input, the instruction is completed, the
 * service is asked, and the result reaches a callback. Missing input can end this early with a
 * marker such as #PLEASE SELECT TEXT#. Cancelling goes through the shared default notification
 * centre rather than a call on the placeholder. The later tests cover several requests at once, a
 * cancel from another thread and the effect of the region.
 */
#include "Quillary/Placeholders/AIPlaceholder.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/NotificationNames.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"

#include "tests/Platform/Text/ScopedDefaultLocale.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillary;

namespace {

// Answers every request with the instruction and the input, or holds it until cancelled.
class FakeService : public AIPlaceholderServiceProtocol
{
public:
    // A request left open until the test runs its completion or cancel() is called. The counter
    // also rises when there is nothing left to answer, so a cancel sent to a finished request
    // still shows.
    struct Held : Request
    {
        std::function<void(const Result &)> completion;
        int cancels = 0;
        void cancel() override
        {
            ++cancels;
            if (completion) {
                completion(Failure {Failure::Kind::cancelled, {}});
                // Cleared after the answer, so a second cancel() cannot deliver another result.
                completion = nullptr;
            }
        }
    };

    bool hold = false;
    // Answers at once and still hands back a handle, as a service does whose request ended
    // before the call returned.
    bool answerWithHandle = false;
    int requests = 0;
    // Optional, so that a mode without input (nullopt) can be told from one whose input is an
    // empty string.
    std::optional<QString> lastInput;
    QString lastInstruction;
    std::optional<QString> lastModel;
    // held is the latest handle; allHeld keeps them in the order of the calls, so a test can
    // finish the second of three.
    std::shared_ptr<Held> held;
    std::vector<std::shared_ptr<Held>> allHeld;

    // Notes the arguments, then leaves the request open, answers and returns null, or answers and
    // returns a handle. hold wins if both flags are set.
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
            allHeld.push_back(held);
            return held;
        }
        // The completion runs before the return, so the caller has its answer before it learns
        // whether there is a handle.
        completion(QStringLiteral("answer"));
        if (answerWithHandle) {
            // Its completion stays empty because the answer is already out; the handle serves to
            // count cancels.
            held = std::make_shared<Held>();
            allHeld.push_back(held);
            return held;
        }
        return nullptr;
    }
};

struct Fixture
{
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    platform::MemoryPasteboard board;
    // The lambda captures this, so a copied Fixture would still ask the first one's service.
    // service and board are declared earlier so that they exist before the placeholder and are
    // destroyed after it.
    AIPlaceholder placeholder {[this] { return service; }, &board};

    // Suits requests that answer before resolve() returns: the callback writes to locals by
    // reference, and exactly one call is demanded. With hold set, the callback would outlive those
    // locals, so the cancel tests call the placeholder directly.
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

    // Also passes values entered for the token, keyed by field, such as paramValue or inputValue.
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
    // Three spaces count as no selection and give the same marker as having no selection callback.
    f.placeholder.setSelectedText([] { return std::optional<QString>(QStringLiteral("   ")); });
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|Selection|Fix grammar@}")),
              QStringLiteral("#PLEASE SELECT TEXT#"));
    // Still the one request of the first step: a missing selection ends before the service is
    // asked.
    EXPECT_EQ(f.service->requests, 1);

    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|Clipboard|Sum@}")),
              QStringLiteral("#NO TEXT IN CLIPBOARD#"));
    f.board.setString(QStringLiteral("text on the board"));
    // The unknown mode Foo is treated like Selection: the board now holds text, yet the marker is
    // the one for a missing selection.
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|Foo|Explain@}")),
              QStringLiteral("#PLEASE SELECT TEXT#"));
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|Clipboard|Sum@}")), QStringLiteral("answer"));
    EXPECT_EQ(f.service->lastInput, QStringLiteral("text on the board"));

    // The ending reads as %@ followed by @}: first the slot for paramValue, then the close of the
    // token. A blank value is refused, while "German" gives "Translate to German".
    const QString translate = QStringLiteral("{@ai|ClipboardAndParam|Translate to %@@}");
    EXPECT_EQ(f.resolve(translate, {{"paramValue", " "}}),
              QStringLiteral("#AI prompt parameter not provided#"));
    EXPECT_EQ(f.resolve(translate, {{"paramValue", "German"}}), QStringLiteral("answer"));
    EXPECT_EQ(f.service->lastInstruction, QStringLiteral("Translate to German"));

    // The mode is matched without regard to case. Blank typed input is accepted here, unlike a
    // blank selection, and reaches the service as an empty string.
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|textfield|Explain@}"), {{"inputValue", "  "}}),
              QStringLiteral("answer"));
    EXPECT_EQ(f.service->lastInput, QString());
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|None|  @}")), QStringLiteral("#ERROR#"));
}

TEST(AIPlaceholderTest, UnconfiguredServiceGivesTheMissingKeyMarker)
{
    platform::MemoryPasteboard board;
    // The provider itself is empty. The token is well formed, so the marker comes from the absent
    // service.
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
    // The value is checked right after the post, so the test relies on the cancel being handled
    // before post() returns.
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
    // The newline in the instruction becomes a space, and a model equal to the default is left
    // out, so the token ends after two parameters.
    EXPECT_EQ(f.placeholder.encode(
                  {{"", "inputMode", AIPlaceholder::title(AIPlaceholder::InputMode::clipboard)},
                   {"", "instruction", "Summarize\nin one sentence"},
                   {"", "model", f.placeholder.defaultValue("model")}}),
              QStringLiteral("{@ai|Clipboard|Summarize in one sentence@}"));
    // A mode with a parameter needs a %@ in the instruction to put it in: "Translate" throws and
    // "To %@" passes.
    EXPECT_THROW(f.placeholder.validate(
                     {{"", "inputMode", clipboardParam}, {"", "instruction", "Translate"}}),
                 PlaceholderValidationError);
    EXPECT_THROW(f.placeholder.validate({{"", "instruction", "  "}}), PlaceholderValidationError);
    EXPECT_NO_THROW(
        f.placeholder.validate({{"", "inputMode", clipboardParam}, {"", "instruction", "To %@"}}));

    // 30 characters are cut to 25 plus three dots. 27 stay whole, since cutting them would give 28
    // and make the text longer.
    EXPECT_EQ(AIPlaceholder::shortInstruction(QString(30, QLatin1Char('a'))),
              QString(25, QLatin1Char('a')) + QStringLiteral("..."));
    EXPECT_EQ(AIPlaceholder::shortInstruction(QString(27, QLatin1Char('a'))),
              QString(27, QLatin1Char('a')));
    // The text field mode asks for one value and uses the instruction as the field's title; an
    // unknown mode asks for nothing.
    const FormFields fields
        = f.placeholder.inputFields(QStringLiteral("{@ai|TextField|Explain this@}"));
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].fieldId, QStringLiteral("inputValue"));
    EXPECT_EQ(fields[0].configuration.title(), QStringLiteral("Explain this"));
    EXPECT_TRUE(f.placeholder.inputFields(QStringLiteral("{@ai|Foo|x@}")).empty());
}

namespace {

// Counts by name, so other logged events do not disturb the figure.
int cancelledEvents(const platform::RecordingAnalytics &sdk)
{
    int count = 0;
    for (const auto &event : sdk.events()) {
        count += event.name == analyticsEventName(AnalyticsEvent::cancelledAIPlaceholder) ? 1 : 0;
    }
    return count;
}

// Installs a recorder as the shared analytics for one scope. The destructor sets null rather than
// the previous instance, so nesting two of these would end the outer one's recording early.
struct RecordingSdk
{
    std::shared_ptr<platform::RecordingAnalytics> sdk
        = std::make_shared<platform::RecordingAnalytics>();
    RecordingSdk() { platform::Analytics::setShared(sdk); }
    ~RecordingSdk() { platform::Analytics::setShared(nullptr); }
};

} // namespace

// One cancel stops every request of an expansion, not only the last one started, and is counted
// once; a request that ended before the service call returned is never kept or cancelled later.
TEST(AIPlaceholderTest, OneCancelStopsEveryRunningRequestOnce)
{
    RecordingSdk recording;
    Fixture f;
    f.service->hold = true;
    // Sized before the loop, so the references held by the callbacks stay valid; each writes to
    // its own index.
    std::vector<QString> values(3);
    for (size_t i = 0; i < values.size(); ++i) {
        f.placeholder.resolve(QStringLiteral("{@ai|None|Slow %1@}").arg(i),
                              [&values, i](const QString &v) { values[i] = v; });
    }
    ASSERT_EQ(f.service->allHeld.size(), 3u);
    // One of them ends on its own first and must not be cancelled.
    f.service->allHeld[1]->completion(QStringLiteral("early"));
    // Finished without cancel(), so its counter stays at 0. With the completion cleared, a stray
    // cancel would show in that counter and could not overwrite "early".
    f.service->allHeld[1]->completion = nullptr;

    platform::NotificationCenter::defaultCenter().post(NotificationNames::aiCancelled());
    EXPECT_EQ(values,
              (std::vector<QString> {QStringLiteral("#CANCELLED#"), QStringLiteral("early"),
                                     QStringLiteral("#CANCELLED#")}));
    EXPECT_EQ(f.service->allHeld[0]->cancels, 1);
    EXPECT_EQ(f.service->allHeld[1]->cancels, 0);
    EXPECT_EQ(f.service->allHeld[2]->cancels, 1);
    EXPECT_EQ(cancelledEvents(*recording.sdk), 1);

    // Nothing runs now: a second notification stops nothing and logs nothing.
    platform::NotificationCenter::defaultCenter().post(NotificationNames::aiCancelled());
    EXPECT_EQ(cancelledEvents(*recording.sdk), 1);

    f.service->hold = false;
    f.service->answerWithHandle = true;
    EXPECT_EQ(f.resolve(QStringLiteral("{@ai|None|Quick@}")), QStringLiteral("answer"));
    platform::NotificationCenter::defaultCenter().post(NotificationNames::aiCancelled());
    // held is by now the handle of the quick request, which the fake stored when it answered.
    EXPECT_EQ(f.service->held->cancels, 0);
    EXPECT_EQ(cancelledEvents(*recording.sdk), 1);
}

// A cancel that arrives from another thread while the service is still being asked reaches the
// request as soon as its handle is known.
TEST(AIPlaceholderTest, ACancelDuringTheServiceCallReachesTheRequest)
{
    struct SlowToAnswer : AIPlaceholderServiceProtocol
    {
        std::shared_ptr<FakeService::Held> handle = std::make_shared<FakeService::Held>();
        std::shared_ptr<Request>
        resolveAIPlaceholder(const std::optional<QString> &, const QString &,
                             const std::optional<QString> &,
                             std::function<void(const Result &)> done) override
        {
            // Stored before the thread starts, because the cancel needs it to deliver its result.
            handle->completion = std::move(done);
            // Joining before the return makes the order certain: the notification is posted while
            // the placeholder has no handle yet. It has to remember the cancel and apply it once
            // the handle arrives.
            std::thread([] {
                platform::NotificationCenter::defaultCenter().post(
                    NotificationNames::aiCancelled());
            }).join();
            return handle;
        }
    };
    auto service = std::make_shared<SlowToAnswer>();
    platform::MemoryPasteboard board;
    AIPlaceholder placeholder([service] { return service; }, &board);
    QString value;
    placeholder.resolve(QStringLiteral("{@ai|None|Slow@}"), [&](const QString &v) { value = v; });
    EXPECT_EQ(value, QStringLiteral("#CANCELLED#"));
    // Exactly one cancel, although it came before the handle was known.
    EXPECT_EQ(service->handle->cancels, 1);
}

// The model parameter is always read; only the configuration form leaves it out in region "CN",
// and there the token's model is not used, as the custom endpoint is forced.
TEST(AIPlaceholderTest, AModelParameterResolvesInEveryRegion)
{
    const QString token = QStringLiteral("{@ai|None|Write a haiku|GPT-4@}");
    {
        // The locale is set before the Fixture, so the placeholder is both built and used under
        // it.
        testsupport::ScopedDefaultLocale us("en_US");
        Fixture f;
        EXPECT_EQ(f.resolve(token), QStringLiteral("answer"));
        EXPECT_EQ(f.service->lastModel, QStringLiteral("GPT-4"));
        EXPECT_EQ(f.placeholder.configurationFields(std::nullopt).size(), 3u);
    }
    {
        testsupport::ScopedDefaultLocale china("zh_CN");
        Fixture f;
        EXPECT_EQ(f.resolve(token), QStringLiteral("answer"));
        EXPECT_EQ(f.service->lastInstruction, QStringLiteral("Write a haiku"));
        EXPECT_FALSE(f.service->lastModel);
        EXPECT_EQ(f.placeholder.configurationFields(std::nullopt).size(), 2u);
        // Parameters that already carry a model bring the third field back even in this region.
        EXPECT_EQ(f.placeholder.configurationFields(QStringList {"None", "x", "GPT-4"}).size(), 3u);
        // More parameters than fields: nothing is read, so no request is made.
        const int requests = f.service->requests;
        // Four parameters: None, a, b and c. The helper still demands one callback, so a refused
        // token has to answer too.
        f.resolve(QStringLiteral("{@ai|None|a|b|c@}"));
        EXPECT_EQ(f.service->requests, requests);
    }
}
