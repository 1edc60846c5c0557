#pragma once

#include "Quillary/Settings/AIAssistantViewModel.h"
#include "Quillary/Settings/CustomApiConfigurationViewModel.h"
#include "Quillary/Settings/OpenAIConfigurationViewModel.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/ViewController.h"

#include <QColor>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {
class FormPicker;
} // namespace platform

namespace quillary {

class AboutsCellView;
class SettingsForm;

class AlertServiceProtocol;
class KeychainServiceProtocol;
class SharedSettingsRepositoryProtocol;

// The stores and the prompts the AI pages work on.
struct AIConfigurationServices
{
    SharedSettingsRepositoryProtocol &settings;
    KeychainServiceProtocol &keychain;
    AlertServiceProtocol &alerts;
    // Where the provider pages' prompts go; none: the settings tab's controller.
    AIConfigurationPrompt::PresenterLookup presenter;
};

// What the AI pages are given: where a provider page is pushed, and how a link is opened.
struct AIConfigurationNavigation
{
    // Pushes the page on the settings tab's stack; by default the main controller's.
    std::function<void(platform::ViewController *)> push;
    std::function<bool(const QUrl &)> openURL;

    // The settings tab's navigation stack of the main controller and the system browser.
    static AIConfigurationNavigation standard();
};

// The AI assistant page: the provider of the editor and of AI placeholders, a row for each
// provider's page (with "⚠️" while its set-up is incomplete) and the guide.
class AIAssistantView : public platform::ViewController
{
    Q_OBJECT
public:
    // `isChina` tells the region; none: the current locale's.
    AIAssistantView(AIConfigurationServices services, AIConfigurationNavigation navigation,
                    std::function<bool()> isChina = {}, QWidget *parent = nullptr);
    ~AIAssistantView() override;

    AIAssistantViewModel &viewModel() { return *m_viewModel; }
    platform::FormPicker *editorProviderPicker() const { return m_editorProvider; }
    platform::FormPicker *placeholderProviderPicker() const { return m_placeholderProvider; }
    // None in region "CN".
    AboutsCellView *openAIRow() const { return m_openAIRow; }
    AboutsCellView *customAPIRow() const { return m_customRow; }
    AboutsCellView *documentationRow() const { return m_documentationRow; }

    // Makes the provider's page, a new model each time, under its name, and pushes it.
    platform::ViewController *openProvider(AIProvider provider);

protected:
    void viewWillAppear(bool animated) override;

private:
    AIConfigurationServices m_services;
    std::unique_ptr<AIAssistantViewModel> m_viewModel;
    AIConfigurationNavigation m_navigation;
    std::vector<platform::Cancellable> m_subscriptions;
    platform::FormPicker *m_editorProvider = nullptr;
    platform::FormPicker *m_placeholderProvider = nullptr;
    AboutsCellView *m_openAIRow = nullptr;
    AboutsCellView *m_customRow = nullptr;
    AboutsCellView *m_documentationRow = nullptr;
};

// The OpenAI page: key, limits, models, used tokens and three help links.
class OpenAIConfigurationView : public platform::ViewController
{
    Q_OBJECT
public:
    OpenAIConfigurationView(std::unique_ptr<OpenAIConfigurationViewModel> viewModel,
                            std::function<bool(const QUrl &)> openURL, QWidget *parent = nullptr);
    ~OpenAIConfigurationView() override;

    OpenAIConfigurationViewModel &viewModel() { return *m_viewModel; }
    // By title key ("aiConfig.apiKey", "aiConfig.usedTokens", ...).
    AboutsCellView *row(const QString &titleKey) const;

private:
    std::unique_ptr<OpenAIConfigurationViewModel> m_viewModel;
    std::vector<platform::Cancellable> m_subscriptions;
    std::map<QString, AboutsCellView *> m_rows;
};

// The custom endpoint page: URL, key, headers and the two models.
class CustomApiConfigurationView : public platform::ViewController
{
    Q_OBJECT
public:
    explicit CustomApiConfigurationView(std::unique_ptr<CustomApiConfigurationViewModel> viewModel,
                                        QWidget *parent = nullptr);
    ~CustomApiConfigurationView() override;

    CustomApiConfigurationViewModel &viewModel() { return *m_viewModel; }
    AboutsCellView *row(const QString &titleKey) const;

private:
    std::unique_ptr<CustomApiConfigurationViewModel> m_viewModel;
    std::vector<platform::Cancellable> m_subscriptions;
    std::map<QString, AboutsCellView *> m_rows;
};

} // namespace quillary
