/*
 * Runs the AI actions of a template editor as coroutines and keeps the undo offer that goes with
 * them. A public action passes the gate, makes a fresh Task and starts a static coroutine that
 * owns the model through a shared_ptr while it is suspended. After its request the coroutine
 * writes the answer to the screen, if that still exists, and goes through endTask, which reports a
 * caught failure and lets the task go. isAIProgress closes the gate to further actions, and
 * m_backupTemplate holds the text that revertChanges puts back and keepChanges drops.
 */
#include "Quillary/AI/AddSnippetAIViewModel.h"

#include "Quillary/AI/AIError.h"
#include "Quillary/AI/AIService.h"
#include "Quillary/AI/AIServiceProtocol.h"
#include "Quillary/AI/AITransportError.h"
#include "Quillary/AI/AddSnippetViewProtocol.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/StringsBundle.h"

#include <qcoro/qcorotimer.h>

namespace quillary {

namespace {

QString localized(const QString &key, const QList<FormatArgument> &arguments = {})
{
    return StringsBundle::localizedString(key, arguments);
}

} // namespace

// The two hooks get working defaults that a caller may replace. quillary::logEvent is qualified
// because the member of the same name hides it here. The alert service is kept as a reference, so
// it must outlive the model and every running action.
AddSnippetAIViewModel::AddSnippetAIViewModel(
    std::shared_ptr<AIServiceProtocol> aiService,
    std::shared_ptr<KeychainServiceProtocol> keychainService, AlertServiceProtocol &alertService)
    : logEvent([](AnalyticsEvent event) { quillary::logEvent(event); })
    , fallbackPresenter([]() { return keyWindowTopMostController(); })
    , m_aiService(std::move(aiService))
    , m_keychainService(std::move(keychainService))
    , m_alertService(alertService)
{ }

void AddSnippetAIViewModel::setView(AddSnippetViewProtocol *view)
{
    m_view = view;
    // m_view is a raw pointer and cannot tell when its screen dies. The QPointer to the controller
    // becomes null by itself and stands in for that, so the view must live as long as its
    // controller.
    m_viewController = view ? view->viewController() : nullptr;
}

AddSnippetViewProtocol *AddSnippetAIViewModel::view() const
{
    // Ask again after each co_await: the screen can close while an action is suspended.
    return m_viewController ? m_view : nullptr;
}

void AddSnippetAIViewModel::log(AnalyticsEvent event)
{
    // Calling an empty std::function throws, so an emptied hook simply mutes the logging.
    if (logEvent) {
        logEvent(event);
    }
}

platform::ViewController *AddSnippetAIViewModel::presenter() const
{
    if (m_viewController) {
        return m_viewController.data();
    }
    return fallbackPresenter ? fallbackPresenter() : nullptr;
}

void AddSnippetAIViewModel::showAlert(const QString &title, const QString &message)
{
    m_alertService.showAlert(presenter(), title, message, {localized(QStringLiteral("common.ok"))});
}

bool AddSnippetAIViewModel::isRichText() const
{
    const AddSnippetViewProtocol *screen = view();
    return screen && screen->selectedSyntax() == QStringLiteral("richText");
}

bool AddSnippetAIViewModel::passesGate()
{
    // Configuration is checked before progress, so an unconfigured service raises its alert even
    // while an action is running. The same model is checked for all three actions.
    if (!m_aiService->isConfigured(m_aiService->templateGenerationModel())) {
        showAlert(localized(QStringLiteral("addSnippet.ai.configureAI.title")),
                  localized(QStringLiteral("addSnippet.ai.configureAI.message")));
        return false;
    }
    return !isAIProgress.value();
}

std::shared_ptr<AddSnippetAIViewModel::Task> AddSnippetAIViewModel::startTask()
{
    // A new Task each time means that an earlier cancellation cannot leak into this action. The
    // model and the coroutine share it: cancel() reaches it through m_currentTask, and the
    // coroutine keeps it alive after that pointer is reset.
    m_currentTask = std::make_shared<Task>();
    return m_currentTask;
}

QCoro::Task<QString> AddSnippetAIViewModel::askForPrompt(QString messageKey)
{
    const QString answer = co_await m_alertService.askForTextInput(
        presenter(), localized(messageKey), localized(QStringLiteral("common.generate")), QString(),
        QString(), std::nullopt, AlertServiceProtocol::AutocapitalizationType::sentences);
    // Trimming turns an answer of spaces only into an empty one, on which both callers stop before
    // any request is made.
    co_return answer.trimmed();
}

void AddSnippetAIViewModel::insertPlaceholders()
{
    if (!passesGate()) {
        return;
    }
    // Checked before startTask(), so a refusal leaves no task behind.
    if (!view() || !view()->templateText()) {
        showAlert(QString(), localized(QStringLiteral("addSnippet.ai.missingContent.message")));
        return;
    }
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and carries on
    // detached. shared_from_this() keeps the model alive meanwhile and throws if no shared_ptr
    // owns the model.
    runInsertPlaceholders(shared_from_this(), startTask());
}

void AddSnippetAIViewModel::generateTemplate()
{
    if (!passesGate()) {
        return;
    }
    runGenerateTemplate(shared_from_this(), startTask());
}

void AddSnippetAIViewModel::generateContent(bool allowPlaceholders)
{
    if (!passesGate()) {
        return;
    }
    runGenerateContent(shared_from_this(), startTask(), allowPlaceholders);
}

QCoro::Task<void>
AddSnippetAIViewModel::runInsertPlaceholders(std::shared_ptr<AddSnippetAIViewModel> self,
                                             std::shared_ptr<Task> task)
{
    self->isRevertButtonHidden = true;
    // Raised before the first suspension, so passesGate() already refuses a second action while
    // the request is out.
    self->isAIProgress = true;
    const std::optional<QString> current
        = self->view() ? self->view()->templateText() : std::nullopt;
    if (!current) {
        self->isAIProgress = false;
        // This exit skips endTask, so m_currentTask still points to the task. The finished flag is
        // what tells cancel() that nothing is left to stop.
        task->finished = true;
        co_return;
    }
    // The backup is what revert brings back: the template without its outer white space.
    const QString before = current->trimmed();
    // C++ forbids co_await inside a catch handler, so the exception is stored here and reported by
    // endTask after the try block.
    std::exception_ptr failure;
    try {
        const QString answer = co_await self->m_aiService->insertPlaceholders(
            before, self->isRichText(), task->cancel);
        if (AddSnippetViewProtocol *screen = self->view()) {
            screen->replaceTemplateText(answer);
        }
        // Reached only once the answer has arrived. A failed request jumps past both lines, so the
        // revert button stays hidden as set at the start.
        self->m_backupTemplate = before;
        self->isRevertButtonHidden = false;
        self->log(AnalyticsEvent::aiTemplatePlaceholdersInserted);
        self->isAIProgress = false;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await endTask(self, task, failure);
}

QCoro::Task<void>
AddSnippetAIViewModel::runGenerateTemplate(std::shared_ptr<AddSnippetAIViewModel> self,
                                           std::shared_ptr<Task> task)
{
    const QString prompt
        = co_await self->askForPrompt(QStringLiteral("addSnippet.ai.templateGeneration.message"));
    // While the prompt is open there is no request to abort, so a cancellation from that time is
    // noticed only by this check.
    if (prompt.isEmpty() || task->cancel.isCancelled()) {
        task->finished = true;
        co_return;
    }
    self->isRevertButtonHidden = true;
    self->isAIProgress = true;
    const std::optional<QString> current
        = self->view() ? self->view()->templateText() : std::nullopt;
    // Taken before the request, since the answer replaces the text. A template of "\nabc\n" is
    // kept as "abc"; a blank one gives no backup, which later keeps the revert button hidden.
    self->m_backupTemplate
        = current ? std::optional<QString>(current->trimmed()) : std::optional<QString>();
    std::exception_ptr failure;
    try {
        const QString answer = co_await self->m_aiService->generateTemplate(
            prompt, self->isRichText(), task->cancel);
        if (AddSnippetViewProtocol *screen = self->view()) {
            screen->replaceTemplateText(answer);
        }
        // Revert is offered only when there was a template to go back to.
        self->isRevertButtonHidden = !self->m_backupTemplate.has_value();
        self->log(AnalyticsEvent::aiTemplateGenerated);
        self->isAIProgress = false;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await endTask(self, task, failure);
}

QCoro::Task<void>
AddSnippetAIViewModel::runGenerateContent(std::shared_ptr<AddSnippetAIViewModel> self,
                                          std::shared_ptr<Task> task, bool allowPlaceholders)
{
    const QString prompt
        = co_await self->askForPrompt(QStringLiteral("addSnippet.ai.contentGeneration.message"));
    if (prompt.isEmpty() || task->cancel.isCancelled()) {
        task->finished = true;
        co_return;
    }
    self->isRevertButtonHidden = true;
    self->isAIProgress = true;
    // With placeholders disallowed, the prompt "a greeting" is sent as "Please don't add
    // placeholders. a greeting".
    const QString input = allowPlaceholders ? prompt : noPlaceholdersPrefix + prompt;
    std::exception_ptr failure;
    try {
        AIServiceProtocol &service = *self->m_aiService;
        const std::vector<MessageEntry> instructions
            = service.loadInstructions(AIInstructions::templateGenerator());
        // This calls the general send() rather than a dedicated service method, so the check for
        // an empty answer and the conversion of placeholders have to be done here.
        const QString answer = co_await service.send(
            instructions, input, service.templateGenerationModel(), task->cancel);
        // Judged before the markers are rewritten, as the service does for the other two.
        if (answer.trimmed().isEmpty()) {
            throw AIError::emptyAnswer();
        }
        const QString content = service.convertPlaceholders(answer, false);
        // Cleared before the insertion, unlike in the other two actions, so insertTemplateText()
        // runs with progress already off. No backup is taken, as the text is added and not
        // replaced.
        self->isAIProgress = false;
        if (AddSnippetViewProtocol *screen = self->view()) {
            screen->insertTemplateText(content);
        }
        self->log(AnalyticsEvent::aiContentGenerated);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await endTask(self, task, failure);
}

QCoro::Task<void> AddSnippetAIViewModel::endTask(std::shared_ptr<AddSnippetAIViewModel> self,
                                                 std::shared_ptr<Task> task,
                                                 std::exception_ptr failure)
{
    // A failure is reported here, after the action logged no success for it.
    if (failure) {
        co_await self->reportError(failure);
    }
    task->finished = true;
    // reportError() switches progress off before its pause, so a new action may have started by
    // now. The comparison keeps this older task from clearing the newer one.
    if (self->m_currentTask == task) {
        self->m_currentTask.reset();
    }
}

QCoro::Task<void> AddSnippetAIViewModel::reportError(std::exception_ptr error)
{
    // This member coroutine would otherwise hold only a raw this across the pause.
    std::shared_ptr<AddSnippetAIViewModel> self = shared_from_this();
    isAIProgress = false;
    // A pause of zero skips the suspension, and the alert is shown without a wait.
    if (errorPause.count() > 0) {
        co_await QCoro::sleepFor(errorPause);
    }
    const QString title = localized(QStringLiteral("common.error"));
    try {
        // Rethrowing sorts the error by type. Cancelled and timed-out requests end without an
        // alert, and an API error shows its own message. Whatever falls out of the handlers
        // reaches the general alert below; the empty catch-all keeps other types from escaping
        // before that.
        std::rethrow_exception(error);
    } catch (const AITransportError &transport) {
        if (transport.kind() == AITransportError::Kind::cancelled
            || transport.kind() == AITransportError::Kind::timedOut) {
            co_return;
        }
    } catch (const AIError &aiError) {
        if (aiError.kind() == AIError::Kind::apiError) {
            // The clients mask every secret in the API's message before it gets here.
            self->showAlert(title, aiError.message());
            co_return;
        }
    } catch (...) { }
    self->showAlert(title,
                    localized(QStringLiteral("error.somethingWentWrong"),
                              {AlertService::localizedDescription(error)}));
}

void AddSnippetAIViewModel::cancel()
{
    // A task that has ended (a prompt left blank) has nothing left to stop.
    if (!m_currentTask || m_currentTask->finished) {
        m_currentTask.reset();
        return;
    }
    // Progress is not touched here: it falls when the coroutine sees the cancellation and reports
    // it. Until then the coroutine holds its own reference to the task.
    m_currentTask->cancel.cancel();
    m_currentTask.reset();
    log(AnalyticsEvent::aiCancel);
}

void AddSnippetAIViewModel::revertChanges()
{
    // Without a backup or a screen the text stays as it is, but the offer is still closed and the
    // event logged.
    if (m_backupTemplate) {
        if (AddSnippetViewProtocol *screen = view()) {
            screen->replaceTemplateText(*m_backupTemplate);
        }
    }
    m_backupTemplate.reset();
    isRevertButtonHidden = true;
    log(AnalyticsEvent::aiRevertChanges);
}

void AddSnippetAIViewModel::keepChanges()
{
    // With the backup gone, a later revertChanges() leaves the text alone.
    m_backupTemplate.reset();
    isRevertButtonHidden = true;
    log(AnalyticsEvent::aiKeepChanges);
}

} // namespace quillary
