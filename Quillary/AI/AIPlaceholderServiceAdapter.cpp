/*
 * Bridges a callback interface to the coroutine of the AI service. A request creates a cancel
 * handle, moves its work to the main thread and returns at once with an object that can cancel it.
 * There the model override is resolved and a coroutine awaits the service, then reports an answer
 * or a translated failure to the completion. The request object and the coroutine hold copies of
 * the same handle, which is how a cancel reaches the running exchange.
 */
#include "Quillary/AI/AIPlaceholderServiceAdapter.h"

#include "Quillary/AI/AIError.h"
#include "Quillary/AI/AIServiceProtocol.h"
#include "Quillary/AI/AITransportError.h"
#include "Quillary/AI/MigrateLegacyModel.h"

#include <QCoreApplication>
#include <QThread>

namespace quillary {

namespace {

using Failure = AIPlaceholderServiceProtocol::Failure;
using Result = AIPlaceholderServiceProtocol::Result;

// Work for the main thread, in the order it was asked for; at once when already there (or when
// there is no application, as in a program without an event loop).
void onMainThread(std::function<void()> work)
{
    QCoreApplication *const application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    // Queued calls to one receiver run in posting order, which keeps a cancel behind the start
    // posted before it from the same thread.
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

class RunningRequest : public AIPlaceholderServiceProtocol::Request
{
public:
    // The handle's state is only used on the main thread; a cancel is carried there, after the
    // start that was queued before it.
    void cancel() override
    {
        // Captures a copy of the handle, not this, so the cancel still works if the request object
        // is released before the work runs.
        onMainThread([handle = m_handle] { handle.cancel(); });
    }
    AICancelHandle handle() const { return m_handle; }

private:
    AICancelHandle m_handle;
};

// Everything except the service is taken by value, because the coroutine outlives the lambda that
// starts it and must own its data. The service is held by reference and has to outlive the
// request.
QCoro::Task<void> run(AIServiceProtocol &service, std::optional<QString> input, QString instruction,
                      std::optional<AIModel> model, AICancelHandle cancel,
                      std::function<void(const Result &)> completion)
{
    std::optional<Result> result;
    try {
        QString answer = co_await service.resolveAIPlaceholder(
            std::move(input), std::move(instruction), std::move(model), cancel);
        result = Result(answer);
    } catch (...) {
        result = Result(AIPlaceholderServiceAdapter::failure(std::current_exception()));
    }
    // Called outside the try block, so an exception from the completion is not taken for a failed
    // answer and reported through a second call.
    completion(*result);
}

} // namespace

AIPlaceholderServiceAdapter::AIPlaceholderServiceAdapter(
    std::function<AIServiceProtocol &()> aiService,
    std::function<const SharedSettingsRepositoryProtocol &()> settings)
    : m_aiService(std::move(aiService))
    , m_settings(std::move(settings))
{ }

std::shared_ptr<AIPlaceholderServiceProtocol::Request>
AIPlaceholderServiceAdapter::resolveAIPlaceholder(const std::optional<QString> &input,
                                                  const QString &instruction,
                                                  const std::optional<QString> &modelOverride,
                                                  std::function<void(const Result &)> completion)
{
    auto request = std::make_shared<RunningRequest>();
    onMainThread([aiService = m_aiService, settings = m_settings, input, instruction, modelOverride,
                  cancel = request->handle(), completion = std::move(completion)]() mutable {
        // Without an override this stays empty and the settings are not asked for; the service
        // receives no model.
        std::optional<AIModel> model;
        if (modelOverride) {
            model = migrateLegacyModel(*modelOverride, settings());
        }
        // The task keeps running when its handle is dropped and frees itself at its end.
        run(aiService(), std::move(input), std::move(instruction), std::move(model),
            std::move(cancel), std::move(completion));
    });
    // On the main thread the work has already started, and the completion may even have run before
    // the caller gets this object. From another thread the work is only queued.
    return request;
}

AIPlaceholderServiceProtocol::Failure
AIPlaceholderServiceAdapter::failure(const std::exception_ptr &error)
{
    try {
        // Rethrowing lets the catch clauses sort the error by type. AIError must come before its
        // base QuillaryError, or its kind and API message would be lost.
        std::rethrow_exception(error);
    } catch (const AIError &aiError) {
        if (aiError.kind() == AIError::Kind::apiError) {
            return {Failure::Kind::apiError, aiError.message()};
        }
        return {Failure::Kind::other, aiError.errorDescription()};
    } catch (const AITransportError &transport) {
        switch (transport.kind()) {
        case AITransportError::Kind::cancelled:
            return {Failure::Kind::cancelled, transport.errorDescription()};
        case AITransportError::Kind::timedOut:
            return {Failure::Kind::timedOut, transport.errorDescription()};
        case AITransportError::Kind::transport:
            // A plain transport failure has no kind of its own on the placeholder's side and
            // becomes "other" below.
            break;
        }
        return {Failure::Kind::other, transport.errorDescription()};
    } catch (const QuillaryError &other) {
        return {Failure::Kind::other, other.errorDescription()};
    } catch (const std::exception &other) {
        return {Failure::Kind::other, QString::fromUtf8(other.what())};
    } catch (...) {
        return {Failure::Kind::other, QStringLiteral("An unknown error")};
    }
}

} // namespace quillary
