#include "Quillary/Settings/AIConfigurationViews.h"

#include "Quillary/Foundation/AboutsCellView.h"
#include "Quillary/Settings/SettingsForm.h"
#include "Quillary/Settings/SettingsTab.h"

#include "Quillary/Foundation/StringsBundle.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/Web/Browser.h"

#include <QPointer>
#include <QVBoxLayout>

namespace quillary {

namespace {

QString localized(const QString &key, const QList<FormatArgument> &arguments = {})
{
    return StringsBundle::localizedString(key, arguments);
}

const QString warningSign = QStringLiteral("⚠️");

QColor named(platform::Colors::Name name)
{
    return platform::Colors::named(name);
}

// The two icon colours the kit's palette has no name for, in the current appearance.
QColor pink()
{
    return platform::Appearance::shared().isDark() ? QColor(0xFF, 0x37, 0x5F)
                                                   : QColor(0xFF, 0x2D, 0x55);
}

QColor indigo()
{
    return platform::Appearance::shared().isDark() ? QColor(0x5E, 0x5C, 0xE6)
                                                   : QColor(0x58, 0x56, 0xD6);
}

// Free text (an address, headers, a model name) as a row's value: the row does not wrap it, so a
// long one keeps its start and end around an ellipsis.
QString notSetOr(const QString &value)
{
    constexpr qsizetype longest = 26;
    if (value.trimmed().isEmpty()) {
        return localized(QStringLiteral("aiConfig.notSet"));
    }
    if (value.size() <= longest) {
        return value;
    }
    const qsizetype head = (longest - 1) / 2;
    return value.left(head) + QStringLiteral("…") + value.right(longest - 1 - head);
}

SettingsForm *addPage(platform::ViewController &page)
{
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(&page);
    layout->addWidget(form);
    return form;
}

platform::FormSection *addSection(SettingsForm &page, const QString &headerKey,
                                  const QString &footerKey = QString())
{
    return page.form()->addSection(new platform::FormSection(
        localized(headerKey), footerKey.isEmpty() ? QString() : localized(footerKey)));
}

// A row whose tap starts one of the model's editors; the page may be gone before it runs.
template<typename Model>
AboutsCellView *editorRow(platform::FormSection &section, QObject *page, Model *model,
                          const QColor &color, const QString &image, const QString &titleKey,
                          QCoro::Task<void> (Model::*edit)())
{
    const QPointer<QObject> guard(page);
    auto *row = new AboutsCellView(
        color, image, localized(titleKey), QString(), QString(), Qt::AlignVCenter,
        AboutsCellView::AsyncAction {[guard, model, edit]() -> QCoro::Task<void> {
            return [](QPointer<QObject> alive, Model *target,
                      QCoro::Task<void> (Model::*run)()) -> QCoro::Task<void> {
                if (alive) {
                    co_await (target->*run)();
                }
            }(guard, model, edit);
        }});
    row->setObjectName(titleKey);
    section.addRow(SettingsForm::withRowFont(row));
    return row;
}

AboutsCellView *actionRow(platform::FormSection &section, const QColor &color, const QString &image,
                          const QString &titleKey, AboutsCellView::Action action,
                          const std::optional<QString> &value = std::nullopt)
{
    auto *row = new AboutsCellView(color, image, localized(titleKey), QString(), value,
                                   Qt::AlignVCenter, std::move(action));
    row->setObjectName(titleKey);
    section.addRow(SettingsForm::withRowFont(row));
    return row;
}

template<typename T>
void keep(std::vector<platform::Cancellable> &subscriptions, const platform::Published<T> &value,
          std::function<void(const T &)> show)
{
    subscriptions.push_back(value.sink(std::move(show)));
}

} // namespace

AIConfigurationNavigation AIConfigurationNavigation::standard()
{
    AIConfigurationNavigation navigation;
    navigation.push = [](platform::ViewController *page) {
        platform::ViewController *tab = keyWindowSettingsTabController();
        platform::NavigationController *stack = tab ? tab->navigationController() : nullptr;
        if (!stack) {
            // Nothing to push on: the page is not shown.
            page->deleteLater();
            return;
        }
        stack->pushViewController(page, true);
    };
    navigation.openURL = [](const QUrl &url) { return platform::openInBrowser(url); };
    return navigation;
}

// --- the AI assistant page

AIAssistantView::AIAssistantView(AIConfigurationServices services,
                                 AIConfigurationNavigation navigation,
                                 std::function<bool()> isChina, QWidget *parent)
    : platform::ViewController(parent)
    , m_services(std::move(services))
    , m_viewModel(std::make_unique<AIAssistantViewModel>(m_services.settings, m_services.keychain,
                                                         std::move(isChina)))
    , m_navigation(std::move(navigation))
{
    setObjectName(QStringLiteral("aiAssistant"));
    setTitle(localized(QStringLiteral("about.configuration.ai")));
    m_viewModel->openURL = m_navigation.openURL;
    SettingsForm *page = addPage(*this);
    AIAssistantViewModel *model = m_viewModel.get();

    auto *providers = addSection(*page, QStringLiteral("aiConfig.sectionProvider"));
    const auto picker = [&](const QString &titleKey, const char *name) {
        auto *made = new platform::FormPicker(localized(titleKey));
        made->setObjectName(QString::fromLatin1(name));
        for (const AIProvider provider : allAIProviders()) {
            made->addOption(shownName(provider), toRaw(provider));
        }
        providers->addRow(SettingsForm::withRowFont(made));
        return made;
    };
    m_editorProvider = picker(QStringLiteral("aiConfig.editorProvider"), "editorProvider");
    m_placeholderProvider
        = picker(QStringLiteral("aiConfig.placeholderProvider"), "placeholderProvider");
    connect(m_editorProvider, &platform::FormPicker::valueChanged, this,
            [model](const QVariant &raw) {
                if (const auto provider = aiProviderFromRaw(raw.toString())) {
                    model->setTemplateGenerationProvider(*provider);
                }
            });
    connect(m_placeholderProvider, &platform::FormPicker::valueChanged, this,
            [model](const QVariant &raw) {
                if (const auto provider = aiProviderFromRaw(raw.toString())) {
                    model->setPlaceholderProvider(*provider);
                }
            });

    const QColor gray = named(platform::Colors::SystemGray);
    auto *rows = addSection(*page, QStringLiteral("aiConfig.providers"));
    const QPointer<AIAssistantView> self(this);
    if (model->showsOpenAIRow()) {
        m_openAIRow = actionRow(*rows, gray, QStringLiteral("gearshape.fill"),
                                QStringLiteral("aiConfig.openAI"), [self] {
                                    if (self) {
                                        self->openProvider(AIProvider::openAI);
                                    }
                                });
    }
    m_customRow = actionRow(*rows, gray, QStringLiteral("gearshape.fill"),
                            QStringLiteral("aiConfig.customAPI"), [self] {
                                if (self) {
                                    self->openProvider(AIProvider::customAPI);
                                }
                            });

    auto *help = addSection(*page, QStringLiteral("aiConfig.help"));
    m_documentationRow = actionRow(*help, gray, QString(), QStringLiteral("aiConfig.documentation"),
                                   [model] { model->openDocumentation(); });

    keep<AIProvider>(m_subscriptions, model->templateGenerationProvider,
                     [this](const AIProvider &provider) {
                         const QSignalBlocker blocker(m_editorProvider);
                         m_editorProvider->setCurrentValue(toRaw(provider));
                     });
    keep<AIProvider>(m_subscriptions, model->placeholderProvider,
                     [this](const AIProvider &provider) {
                         const QSignalBlocker blocker(m_placeholderProvider);
                         m_placeholderProvider->setCurrentValue(toRaw(provider));
                     });
    keep<bool>(m_subscriptions, model->showOpenAIApiWarning, [this](const bool &warn) {
        if (m_openAIRow) {
            m_openAIRow->setValue(warn ? warningSign : QString());
        }
    });
    keep<bool>(m_subscriptions, model->showCustomApiWarning,
               [this](const bool &warn) { m_customRow->setValue(warn ? warningSign : QString()); });
}

AIAssistantView::~AIAssistantView() = default;

void AIAssistantView::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Back from a provider page, whose changes may end a warning.
    m_viewModel->refreshWarnings();
}

platform::ViewController *AIAssistantView::openProvider(AIProvider provider)
{
    platform::ViewController *made = nullptr;
    if (provider == AIProvider::openAI) {
        made = new OpenAIConfigurationView(
            std::make_unique<OpenAIConfigurationViewModel>(m_services.settings, m_services.keychain,
                                                           m_services.alerts, m_services.presenter),
            m_navigation.openURL);
    } else {
        made = new CustomApiConfigurationView(std::make_unique<CustomApiConfigurationViewModel>(
            m_services.settings, m_services.keychain, m_services.alerts, m_services.presenter));
    }
    made->setTitle(shownName(provider));
    if (m_navigation.push) {
        m_navigation.push(made);
    }
    return made;
}

// --- the OpenAI page

OpenAIConfigurationView::OpenAIConfigurationView(
    std::unique_ptr<OpenAIConfigurationViewModel> viewModel,
    std::function<bool(const QUrl &)> openURL, QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(std::move(viewModel))
{
    using Model = OpenAIConfigurationViewModel;
    setObjectName(QStringLiteral("openAIConfiguration"));
    SettingsForm *page = addPage(*this);
    Model *model = m_viewModel.get();
    const QColor gray = named(platform::Colors::SystemGray);

    auto *api = addSection(*page, QStringLiteral("aiConfig.sectionAPI"));
    const auto add = [&](platform::FormSection &section, const QColor &color, const QString &image,
                         const QString &titleKey, QCoro::Task<void> (Model::*edit)()) {
        m_rows[titleKey] = editorRow(section, this, model, color, image, titleKey, edit);
    };
    add(*api, named(platform::Colors::SystemBlue), QStringLiteral("key"),
        QStringLiteral("aiConfig.apiKey"), &Model::editApiKey);
    add(*api, pink(), QStringLiteral("deskclock"), QStringLiteral("aiConfig.requestTimeout"),
        &Model::editRequestTimeout);
    add(*api, gray, QStringLiteral("text.bubble"), QStringLiteral("aiConfig.maxInputLength"),
        &Model::editMaxInputLength);
    add(*api, gray, QStringLiteral("text.bubble"), QStringLiteral("aiConfig.maxOutputTokens"),
        &Model::editMaxOutputTokens);

    auto *models = addSection(*page, QStringLiteral("aiConfig.sectionModels"));
    add(*models, indigo(), QStringLiteral("brain"), QStringLiteral("aiConfig.editorModelShort"),
        &Model::editTemplateGenerationModel);
    add(*models, indigo(), QStringLiteral("brain"),
        QStringLiteral("aiConfig.placeholderModelShort"), &Model::editPlaceholderModel);

    auto *usage = addSection(*page, QStringLiteral("aiConfig.sectionUsage"));
    m_rows[QStringLiteral("aiConfig.usedTokens")]
        = actionRow(*usage, gray, QString(), QStringLiteral("aiConfig.usedTokens"), {});
    m_rows[QStringLiteral("aiConfig.reset")]
        = actionRow(*usage, named(platform::Colors::SystemPurple), QString(),
                    QStringLiteral("aiConfig.reset"), [model] { model->resetUsedTokens(); });

    auto *links = addSection(*page, QStringLiteral("aiConfig.sectionUsefulLinks"));
    const auto link = [&](const QColor &color, const QString &image, const QString &titleKey,
                          const QString &linkKey) {
        m_rows[titleKey] = actionRow(*links, color, image, titleKey, [openURL, linkKey] {
            if (const std::optional<QUrl> url = linkURL(linkKey); url && openURL) {
                openURL(*url);
            }
        });
    };
    link(named(platform::Colors::SystemOrange), QStringLiteral("questionmark.circle.fill"),
         QStringLiteral("aiConfig.showHowTo"), QStringLiteral("aiConfig.helpLink"));
    link(named(platform::Colors::SystemGreen), QStringLiteral("chart.bar.xaxis"),
         QStringLiteral("aiConfig.showUsage"), QStringLiteral("aiConfig.usageLink"));
    link(named(platform::Colors::SystemRed), QStringLiteral("dollarsign.circle.fill"),
         QStringLiteral("aiConfig.showPricing"), QStringLiteral("aiConfig.pricingLink"));

    const auto show = [this](const char *titleKey, const QString &value) {
        m_rows.at(QString::fromLatin1(titleKey))->setValue(value);
    };
    keep<bool>(m_subscriptions, model->isOpenAIApiKeySet, [show](const bool &set) {
        show("aiConfig.apiKey",
             localized(set ? QStringLiteral("aiConfig.provided")
                           : QStringLiteral("aiConfig.notSet")));
    });
    keep<int>(m_subscriptions, model->openAIRequestTimeout, [show](const int &seconds) {
        show("aiConfig.requestTimeout", localized(QStringLiteral("aiConfig.seconds"), {seconds}));
    });
    keep<int>(m_subscriptions, model->openAIMaxInputLength, [show](const int &value) {
        show("aiConfig.maxInputLength", QString::number(value));
    });
    keep<int>(m_subscriptions, model->openAIMaxOutputTokens, [show](const int &value) {
        show("aiConfig.maxOutputTokens", QString::number(value));
    });
    keep<QString>(m_subscriptions, model->templateGenerationModel, [show](const QString &name) {
        show("aiConfig.editorModelShort", notSetOr(name));
    });
    keep<QString>(m_subscriptions, model->placeholderModel, [show](const QString &name) {
        show("aiConfig.placeholderModelShort", notSetOr(name));
    });
    keep<QString>(m_subscriptions, model->openAITotalUsedTokens,
                  [show](const QString &count) { show("aiConfig.usedTokens", count); });
}

OpenAIConfigurationView::~OpenAIConfigurationView() = default;

AboutsCellView *OpenAIConfigurationView::row(const QString &titleKey) const
{
    const auto found = m_rows.find(titleKey);
    return found == m_rows.end() ? nullptr : found->second;
}

// --- the custom endpoint page

CustomApiConfigurationView::CustomApiConfigurationView(
    std::unique_ptr<CustomApiConfigurationViewModel> viewModel, QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(std::move(viewModel))
{
    using Model = CustomApiConfigurationViewModel;
    setObjectName(QStringLiteral("customApiConfiguration"));
    SettingsForm *page = addPage(*this);
    Model *model = m_viewModel.get();

    const auto add = [&](platform::FormSection &section, const QColor &color, const QString &image,
                         const QString &titleKey, QCoro::Task<void> (Model::*edit)()) {
        m_rows[titleKey] = editorRow(section, this, model, color, image, titleKey, edit);
    };
    auto *api = addSection(*page, QStringLiteral("aiConfig.sectionAPI"));
    add(*api, named(platform::Colors::SystemOrange), QStringLiteral("network"),
        QStringLiteral("aiConfig.serverUrl"), &Model::editServerUrl);
    add(*api, named(platform::Colors::SystemBlue), QStringLiteral("key"),
        QStringLiteral("aiConfig.apiKey"), &Model::editApiKey);
    add(*api, indigo(), QStringLiteral("paperplane.fill"),
        QStringLiteral("aiConfig.requestHeaders"), &Model::editRequestHeaders);
    auto *models = addSection(*page, QStringLiteral("aiConfig.sectionModels"),
                              QStringLiteral("aiConfig.footer"));
    add(*models, indigo(), QStringLiteral("brain"), QStringLiteral("aiConfig.editorModelShort"),
        &Model::editTemplateGenerationModel);
    add(*models, indigo(), QStringLiteral("brain"),
        QStringLiteral("aiConfig.placeholderModelShort"), &Model::editPlaceholderModel);

    const auto show = [this](const char *titleKey, const QString &value) {
        m_rows.at(QString::fromLatin1(titleKey))->setValue(value);
    };
    keep<QString>(m_subscriptions, model->serverUrl,
                  [show](const QString &url) { show("aiConfig.serverUrl", notSetOr(url)); });
    keep<bool>(m_subscriptions, model->isApiKeySet, [show](const bool &set) {
        show("aiConfig.apiKey",
             localized(set ? QStringLiteral("aiConfig.provided")
                           : QStringLiteral("aiConfig.notSet")));
    });
    keep<QString>(m_subscriptions, model->requestHeaders,
                  [show](const QString &text) { show("aiConfig.requestHeaders", notSetOr(text)); });
    keep<QString>(m_subscriptions, model->templateGenerationModel, [show](const QString &name) {
        show("aiConfig.editorModelShort", notSetOr(name));
    });
    keep<QString>(m_subscriptions, model->placeholderModel, [show](const QString &name) {
        show("aiConfig.placeholderModelShort", notSetOr(name));
    });
}

CustomApiConfigurationView::~CustomApiConfigurationView() = default;

AboutsCellView *CustomApiConfigurationView::row(const QString &titleKey) const
{
    const auto found = m_rows.find(titleKey);
    return found == m_rows.end() ? nullptr : found->second;
}

} // namespace quillary
