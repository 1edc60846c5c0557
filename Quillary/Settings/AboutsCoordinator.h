#pragma once

#include "Quillary/Settings/DocumentPickerDelegate.h"
#include "Quillary/Settings/OnBoardingCard.h"

#include "Platform/Notifications/NotificationCenter.h"

#include "Platform/UI/NavigationController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class DispatchQueue;
}

namespace quillary {

class AlertServiceProtocol;
class DatabaseDumpServiceProtocol;
class SettingsRepositoryProtocol;

// Carries out what the about screen's rows ask for: pushes the settings pages onto the about
// tab's stack, shows the licenses, exports the library and imports a file. One per process.
class AboutsCoordinator : public QObject
{
    Q_OBJECT
public:
    enum class Mode { actionExtension, keyboard };

    struct Services
    {
        SettingsRepositoryProtocol &settingsRepository;
        AlertServiceProtocol &alerts;
        DatabaseDumpServiceProtocol &dumpService;
        std::shared_ptr<ImportSharesProtocol> shares;
        // The key window's root, where sheets, alerts and the picker go.
        std::function<platform::ViewController *()> presenter;
        // The about tab's navigation stack; none: nothing is pushed.
        std::function<platform::NavigationController *()> aboutsStack;
        // The file dialog for "*.json" files; none when it was cancelled.
        std::function<std::optional<QStringList>(platform::ViewController *)> pickFiles;
        // Offers an exported file to the user.
        std::function<void(platform::ViewController *presenter, const QString &path)> shareFile;
        // The pushed pages, a new one per call; a maker left empty makes the row do nothing.
        std::function<platform::ViewController *()> makeGeneralConfiguration;
        std::function<platform::ViewController *()> makeAIAssistant;
        std::function<platform::ViewController *()> makeEditorConfiguration;
        std::function<platform::ViewController *()> makeTagsManager;
        std::function<platform::ViewController *()> makeKeyboardConfiguration;
        // The "licenses" asset's bytes.
        std::function<std::optional<QByteArray>()> licenses;
        // Whether the desktop's keyboard list names ours.
        std::function<bool()> isKeyboardInstalled;
        // Where the details' delay runs and where activations are heard.
        platform::DispatchQueue *mainQueue = nullptr;
        platform::NotificationCenter *notificationCenter = nullptr;
    };

    explicit AboutsCoordinator(Services services, QObject *parent = nullptr);
    ~AboutsCoordinator() override;

    // The app's coordinator, over the app's services; made on first use, never released.
    static AboutsCoordinator &shared();
    // The app's services; the dump service and share side live as long as the process.
    static Services appServices();

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    platform::NavigationController *navigationController() const { return m_navigationController; }
    DocumentPickerDelegate &documentPickerDelegate() { return m_documentPickerDelegate; }

    // Each pushes its page with its title; false when the stack or the page is missing.
    bool showGeneralConfiguration();
    bool showAIAssistant();
    bool showEditorConfiguration();
    bool showTagsManager();
    bool showKeyboardConfiguration();

    // The licenses text in a sheet with a close button.
    void showLicenses();

    // The explanation cards, made on first use and kept.
    const OnBoardingCard &actionExtensionData();
    const OnBoardingCard &keyboardData();
    // What rows 5 and 7 do: lock to portrait, set the mode, present the mode's card.
    void openCard(Mode mode);
    void showOnboardingCard(const OnBoardingCard &card);
    // The card's action button: the details, or for an installed keyboard its sheet.
    void showCardDetails();
    void showKeyboardInstalled();
    void shareApp();
    // The desktop has no settings page of the app; logs and opens nothing.
    void openAppSettings();
    // An activation of the app: with the keyboard card on screen and the keyboard installed,
    // shows the keyboard-installed sheet.
    void handleActivation();
    // Whether a card (not the licenses) is on screen.
    bool isCardOpen() const { return m_cardOpen && m_navigationController; }
    // Dismisses what was last shown for the licenses, then whatever is still open there.
    void closeCard();
    // Closes what the sheet itself presents and leaves the sheet open.
    void dismissPresented();

    QCoro::Task<void> exportDatabase();
    // The warning, then the file dialog, then the import.
    QCoro::Task<void> showImportConfirmation();

    QCoro::Task<QString> showAlert(QString title, QString message, QStringList buttons);
    QCoro::Task<void> showMessage(QString title, QString message);

private:
    bool push(const std::function<platform::ViewController *()> &make, const QString &title);
    // Calls the member while the coordinator lives; nothing after.
    std::function<void()> weakly(void (AboutsCoordinator::*body)());

    Services m_services;
    QPointer<platform::NavigationController> m_navigationController;
    Mode m_mode = Mode::actionExtension;
    DocumentPickerDelegate m_documentPickerDelegate;
    std::optional<OnBoardingCard> m_actionExtensionData;
    std::optional<OnBoardingCard> m_keyboardData;
    bool m_cardOpen = false;
    std::optional<platform::Cancellable> m_activationSubscription;
};

} // namespace quillary
