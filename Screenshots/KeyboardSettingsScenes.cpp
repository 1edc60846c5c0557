/*
 * Shows the keyboard configuration page in a window whose settings come from two in-memory stores
 * and not from the user's own. The constructor does the whole job in order: it fills the stores
 * with fixed values, builds the view model over them and pushes the page on a navigation stack.
 * Two scenes are registered, one with full access and one without.
 */
#include "Quillary/Settings/KeyboardConfigurationView.h"
#include "Quillary/Settings/KeyboardSettingsRepository.h"

#include "Quillary/App/AppDependencies.h"
#include "Screenshots/ScreenRegistry.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

namespace {

// The page as the about tab pushes it, over keyboard stores of its own in memory that live as long
// as the picture, and the seeded library's collections.
class KeyboardSettingsScene : public platform::Window
{
public:
    // Members are initialised in the order they are declared below, not as listed here. repository
    // takes both stores, so it has to stay declared after them.
    explicit KeyboardSettingsScene(bool fullAccess)
        : standard(platform::UserDefaults::inMemory())
        , suite(platform::UserDefaults::inMemory())
        , repository(standard, suite, [] { return true; })
    {
        // Written straight to the suite store, under a key that must be spelled as its reader
        // spells it. This is the one setting that differs between the two scenes, and the view
        // model receives the same store.
        suite->setValue(QStringLiteral("hasFullAccess"), fullAccess);
        // The settings go in before the view model is made, so it finds them whether it reads them
        // at once or later.
        repository.setKeyboardStartScreen(quillary::KeyboardStartScreen::collection);
        repository.setKeyboardStartCollection(QStringLiteral("Work"));
        repository.setKeyboardLayout(quillary::KeyboardLayoutMode::azerty);
        repository.setSortOrder(quillary::KeyboardSortOrder::usage);
        // U+20AC is the euro sign, given by its code so the source stays plain ASCII; it also
        // gives the page a prefix that lies outside ASCII.
        repository.setKeyboardKeywordPrefix(QString(QChar(0x20AC)));
        repository.setKeyboardHapticFeedback(true);
        auto model = std::make_unique<quillary::KeyboardConfigurationViewModel>(
            repository, quillary::AppDependencies::shared().snippetsRepository(), suite, nullptr);
        // An empty controller serves as the root, so that the page sits on the stack as a pushed
        // one.
        auto *root = new platform::ViewController;
        auto *navigation = new platform::NavigationController(root);
        // model is moved into the view and is null from here on. The push is not animated, so no
        // transition is under way when the picture is taken.
        navigation->pushViewController(new quillary::KeyboardConfigurationView(std::move(model)),
                                       false);
        setRootViewController(navigation);
    }

    std::shared_ptr<platform::UserDefaults> standard;
    std::shared_ptr<platform::UserDefaults> suite;
    quillary::KeyboardSettingsRepository repository;
};

void registerKeyboardSettingsScenes(screenshots::ScreenRegistry &registry)
{
    // The scenes differ in the flag and in height: 1160 with access, 320 without. The lambdas are
    // needed because make takes no arguments while the constructor does.
    registry.add({QStringLiteral("keyboard-configuration"),
                  QSize(420, 1160),
                  [] { return std::make_unique<KeyboardSettingsScene>(true); },
                  {}});
    registry.add({QStringLiteral("keyboard-configuration-no-access"),
                  QSize(420, 320),
                  [] { return std::make_unique<KeyboardSettingsScene>(false); },
                  {}});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerKeyboardSettingsScenes)
