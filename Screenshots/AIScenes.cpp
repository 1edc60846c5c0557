/*
 * Registers four pictures for the screenshot program: three AI settings pages and the snippet
 * editor after an AI change. Each settings page is built by its own factory over an
 * AISettingsScene, whose in-memory stores are filled before the page is created. The editor
 * picture instead starts from an empty window, and its preparation step writes to the process-wide
 * SharedServices, presents the editor and puts it into the wanted state.
 */
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Keychain/Keychain.h"
#include "Platform/Keychain/MemoryKeychain.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Quillary/AI/AISettings.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/AddSnippetAIViewModel.h"
#include "Quillary/AI/KeychainService.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/AppAddSnippetScreen.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Screens/AddSnippetViewController.h"
#include "Quillary/Settings/AIConfigurationViews.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"
#include "Screenshots/ScreenRegistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QVBoxLayout>

namespace {

using quillary::AddSnippetViewController;
using quillary::SharedServices;

// Keeps handling events until 700 ms have passed, even when none are pending, so that timers and
// animations which start late still run. The 20 ms bounds one pass, not the whole wait.
void settleLonger()
{
    QDeadlineTimer deadline(700);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The root view controller is empty; it is there for the editor scene to present its screen on.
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

// An AI settings page in a stack of its own (for its title), over stores of its own in memory
// that live as long as the picture.
class AISettingsScene : public QWidget
{
public:
    AISettingsScene()
        : sharedSettings(platform::UserDefaults::inMemory())
    {
        // Passing this installs the layout on the widget, which is how setPage reaches it through
        // layout(). Without margins the page fills the whole picture.
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    void setPage(platform::ViewController *page)
    {
        // Adding the navigation controller to the layout makes it a child of this widget, which
        // then owns it.
        layout()->addWidget(new platform::NavigationController(page));
    }

    quillary::AIConfigurationServices services() { return {sharedSettings, keychain, alerts, {}}; }

    quillary::SharedSettingsRepository sharedSettings;
    std::shared_ptr<platform::MemoryKeychain> memory = std::make_shared<platform::MemoryKeychain>();
    // Members are initialised in the order they are declared, so memory has to stay above this
    // line. Scenes write their keys to memory directly, and the service reads the same store.
    quillary::KeychainService keychain {memory};
    quillary::AlertService alerts;
};

namespace Keys = quillary::AISettingsKeys;

std::unique_ptr<QWidget> makeAssistantScene()
{
    // The editor on OpenAI with a key, AI placeholders on an endpoint without its model.
    auto scene = std::make_unique<AISettingsScene>();
    scene->memory->set(QStringLiteral("sk-screenshot"), quillary::KeychainItems::openAIApiKey());
    // Only the placeholder provider is set; the editor's stays at its default. The server address
    // follows without a model name, which gives the incomplete endpoint.
    quillary::AISettings::setProvider(scene->sharedSettings, quillary::AIProvider::customAPI,
                                      Keys::placeholderProvider());
    scene->sharedSettings.setString(QStringLiteral("https://ai.example.net/v1/chat/completions"),
                                    Keys::customServerUrl());
    auto *page = new quillary::AIAssistantView(scene->services(), {}, [] { return false; });
    scene->setPage(page);
    return scene;
}

std::unique_ptr<QWidget> makeOpenAIScene()
{
    auto scene = std::make_unique<AISettingsScene>();
    scene->memory->set(QStringLiteral("sk-screenshot"), quillary::KeychainItems::openAIApiKey());
    // The timeout and the token count go into the same settings object the view model is given
    // below, and they are stored before it is made.
    scene->sharedSettings.setInteger(60, Keys::openAIRequestTimeout());
    scene->sharedSettings.setInteger(1234567, Keys::openAIUsedTokens());
    auto *page = new quillary::OpenAIConfigurationView(
        std::make_unique<quillary::OpenAIConfigurationViewModel>(scene->sharedSettings,
                                                                 scene->keychain, scene->alerts),
        {});
    page->setTitle(quillary::shownName(quillary::AIProvider::openAI));
    scene->setPage(page);
    return scene;
}

std::unique_ptr<QWidget> makeCustomAPIScene()
{
    auto scene = std::make_unique<AISettingsScene>();
    scene->sharedSettings.setString(QStringLiteral("https://ai.example.net/v1/chat/completions"),
                                    Keys::customServerUrl());
    scene->sharedSettings.setString(QStringLiteral("llama-3.1-8b"),
                                    Keys::customTemplateGenerationModel());
    // Headers are stored as a JSON map from name to value, here the single entry X-Team: docs.
    scene->sharedSettings.setJSON(
        std::map<QString, QString> {{QStringLiteral("X-Team"), QStringLiteral("docs")}},
        Keys::customRequestHeaders());
    auto *page = new quillary::CustomApiConfigurationView(
        std::make_unique<quillary::CustomApiConfigurationViewModel>(
            scene->sharedSettings, scene->keychain, scene->alerts));
    page->setTitle(quillary::shownName(quillary::AIProvider::customAPI));
    scene->setPage(page);
    return scene;
}

void registerAIScenes(screenshots::ScreenRegistry &registry)
{
    // An entry holds a name, a picture size, a factory and a step to run on the finished widget.
    // The settings pages need no such step and leave it empty.
    registry.add({QStringLiteral("ai-assistant"), QSize(420, 560), makeAssistantScene, {}});
    registry.add({QStringLiteral("ai-openai"), QSize(420, 900), makeOpenAIScene, {}});
    registry.add({QStringLiteral("ai-custom-api"), QSize(420, 560), makeCustomAPIScene, {}});
    // The editor right after an AI change: its AI rows and the keep/revert bar over the form.
    registry.add(
        {QStringLiteral("editor-ai-changes"), QSize(460, 980), makeHost, [](QWidget &host) {
             // Comes before the editor is presented, so the switch and the key are in place when
             // the screen is built.
             configureOpenAI();
             // The cast relies on makeHost returning a platform::Window. With another factory in
             // this entry it would give null, which the next statement dereferences.
             auto *window = qobject_cast<platform::Window *>(&host);
             AddSnippetViewController *screen = quillary::presentAddSnippet(
                 *window->rootViewController(), AddSnippetViewController::Mode::newSnippet(),
                 QStringLiteral("Work"), false, quillary::appSnippetActionsServices());
             // Lets the presentation finish before the text is replaced.
             settleLonger();
             screen->replaceTemplateText(
                 QStringLiteral("Hello {@text|Name@},\n\nthank you for your order of "
                                "{@date:dd.MM.yyyy@}.\n\n{@clipboard@}"));
             // Shows the bar by setting the view model's state directly, so the picture needs no
             // AI request; the wait that follows gives the form time to take up both changes.
             screen->aiViewModel()->isRevertButtonHidden = false;
             settleLonger();
         }});
}

} // namespace

// Nothing else here calls registerAIScenes; this line is what hands it to the screenshot program.
QUILLARY_SCREENSHOT_SCENES(registerAIScenes)
