#include "Platform/Keychain/Keychain.h"
#include "Platform/UI/Window.h"
#include "Quillary/AI/AddSnippetAIViewModel.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/AppAddSnippetScreen.h"
#include "Quillary/Screens/AddSnippetViewController.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"
#include "Screenshots/ScreenRegistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

using quillary::AddSnippetViewController;
using quillary::SharedServices;

void settleLonger()
{
    QDeadlineTimer deadline(700);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

std::unique_ptr<QWidget> makeHost()
{
    auto window = std::make_unique<platform::Window>();
    window->setRootViewController(new platform::ViewController);
    return window;
}

// The AI switch on and an OpenAI key stored (in the picture program's own key store).
void configureOpenAI()
{
    SharedServices &shared = SharedServices::shared();
    shared.sharedSettingsRepository().setString(QStringLiteral("YES"),
                                                QStringLiteral("editor-ai-features"));
    shared.keychainService().keychain().set(QStringLiteral("sk-screenshot"),
                                            quillary::KeychainItems::openAIApiKey());
}

void registerAIScenes(screenshots::ScreenRegistry &registry)
{
    // The editor right after an AI change: its AI rows and the keep/revert bar over the form.
    registry.add(
        {QStringLiteral("editor-ai-changes"), QSize(460, 980), makeHost, [](QWidget &host) {
             configureOpenAI();
             auto *window = qobject_cast<platform::Window *>(&host);
             AddSnippetViewController *screen = quillary::presentAddSnippet(
                 *window->rootViewController(), AddSnippetViewController::Mode::newSnippet(),
                 QStringLiteral("Work"), false, quillary::appSnippetActionsServices());
             settleLonger();
             screen->replaceTemplateText(
                 QStringLiteral("Hello {@text|Name@},\n\nthank you for your order of "
                                "{@date:dd.MM.yyyy@}.\n\n{@clipboard@}"));
             screen->aiViewModel()->isRevertButtonHidden = false;
             settleLonger();
         }});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerAIScenes)
