#pragma once

#include "Quillary/AI/AICancelHandle.h"
#include "Quillary/Foundation/AnalyticsEvent.h"

#include "Platform/Combine/Published.h"
#include "Platform/UI/ViewController.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillary {

class AddSnippetViewProtocol;
class AIServiceProtocol;
class AlertServiceProtocol;
class KeychainServiceProtocol;

// The AI actions of the add/edit screen: insert placeholders into the template, generate a whole
// template, generate content at the cursor. It keeps one backup of the template so the user can
// revert the last AI change or keep it. At most one action runs at a time; everything is for the
// main thread. A running action holds the model alive until it ends, so make it with
// std::make_shared.
class AddSnippetAIViewModel : public std::enable_shared_from_this<AddSnippetAIViewModel>
{
public:
    // The one running action: its cancel handle, and whether it has ended.
    struct Task
    {
        AICancelHandle cancel;
        bool finished = false;
    };

    static inline const QString noPlaceholdersPrefix
        = QStringLiteral("Please don't add placeholders. ");

    AddSnippetAIViewModel(std::shared_ptr<AIServiceProtocol> aiService,
                          std::shared_ptr<KeychainServiceProtocol> keychainService,
                          AlertServiceProtocol &alertService);

    // The screen, held weakly: once it is gone the model sees no view.
    void setView(AddSnippetViewProtocol *view);
    AddSnippetViewProtocol *view() const;

    platform::Published<bool> isAIProgress {false};
    platform::Published<bool> isRevertButtonHidden {true};
    const std::shared_ptr<Task> &currentTask() const { return m_currentTask; }
    const std::optional<QString> &backupTemplate() const { return m_backupTemplate; }

    void insertPlaceholders();
    void generateTemplate();
    void generateContent(bool allowPlaceholders);
    // Ends the running action (its request then fails as cancelled and ends silently).
    void cancel();
    void revertChanges();
    // The keep button: the change stays and the offer ends.
    void keepChanges();

    // The pause before an error is reported, so the overlay is gone first.
    std::chrono::milliseconds errorPause {1000};
    // Where analytics events go; by default the app's log.
    std::function<void(AnalyticsEvent)> logEvent;
    // Where alerts go once the screen is gone; by default the key window's top-most controller.
    std::function<platform::ViewController *()> fallbackPresenter;

private:
    // The gate of every action: false (after the configure alert, or silently while busy) when the
    // action must not start.
    bool passesGate();
    platform::ViewController *presenter() const;
    void showAlert(const QString &title, const QString &message);
    bool isRichText() const;
    std::shared_ptr<Task> startTask();
    QCoro::Task<QString> askForPrompt(QString messageKey);
    QCoro::Task<void> reportError(std::exception_ptr error);
    void log(AnalyticsEvent event);

    static QCoro::Task<void> runInsertPlaceholders(std::shared_ptr<AddSnippetAIViewModel> self,
                                                   std::shared_ptr<Task> task);
    static QCoro::Task<void> runGenerateTemplate(std::shared_ptr<AddSnippetAIViewModel> self,
                                                 std::shared_ptr<Task> task);
    static QCoro::Task<void> runGenerateContent(std::shared_ptr<AddSnippetAIViewModel> self,
                                                std::shared_ptr<Task> task, bool allowPlaceholders);
    // The end every action shares: its failure reported, the task marked done and let go.
    static QCoro::Task<void> endTask(std::shared_ptr<AddSnippetAIViewModel> self,
                                     std::shared_ptr<Task> task, std::exception_ptr failure);

    AddSnippetViewProtocol *m_view = nullptr;
    QPointer<platform::ViewController> m_viewController;
    std::shared_ptr<Task> m_currentTask;
    std::optional<QString> m_backupTemplate;
    std::shared_ptr<AIServiceProtocol> m_aiService;
    // Held for the screen's life; the actions do not read keys themselves.
    std::shared_ptr<KeychainServiceProtocol> m_keychainService;
    AlertServiceProtocol &m_alertService;
};

} // namespace quillary
