/*
 * Builds the editor and preview settings page once, then fills it from the view model whenever the
 * values may have changed. A change of the picker or a switch goes straight to a setter of the
 * model, while a tap on a font size row starts a coroutine that asks for the number first. The
 * model answers by giving refreshTrigger a new value, and the sink on it runs rebuild(), which
 * reads the settings into the rows again. rebuild() writes through the row pointers that build()
 * sets, so build() has to come first.
 */
#include "Quillary/Settings/EditorConfigurationView.h"

#include "Quillary/Foundation/AboutsCellView.h"
#include "Quillary/Settings/SettingsForm.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormSwitch.h"
#include "Platform/UI/FormView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace quillary {

namespace {

// A coroutine of its own, so what it needs is copied into its frame and not left in the lambda
// that started it; the page may be gone by the time the tap's task runs.
QCoro::Task<void> changeFontSize(QPointer<QObject> page, EditorConfigurationViewModel *model,
                                 QCoro::Task<void> (EditorConfigurationViewModel::*change)())
{
    // The page owns the model, so a live page is what makes the raw model pointer usable. Once the
    // page is gone, the task ends without touching it.
    if (page) {
        co_await (model->*change)();
    }
}

} // namespace

EditorConfigurationView::EditorConfigurationView(SettingsRepositoryProtocol &settings,
                                                 SharedSettingsRepositoryProtocol &sharedSettings,
                                                 AlertServiceProtocol &alerts, QWidget *parent)
    : EditorConfigurationView(
        std::make_unique<EditorConfigurationViewModel>(settings, sharedSettings, alerts), parent)
{ }

EditorConfigurationView::EditorConfigurationView(
    std::unique_ptr<EditorConfigurationViewModel> viewModel, QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("editorConfiguration"));
    setTitle(LocalizedStrings::about::configuration::editorAndPreview());
    build();
    // Subscribed after build(), because rebuild() writes through row pointers that are null until
    // then. m_refresh is declared after m_viewModel, so it is destroyed before the publisher it
    // listens to.
    m_refresh = m_viewModel->refreshTrigger.sink([this](const QUuid &) { rebuild(); });
}

EditorConfigurationView::~EditorConfigurationView() = default;

void EditorConfigurationView::build()
{
    namespace strings = LocalizedStrings::editorConfig;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new SettingsForm(this);
    layout->addWidget(m_page);
    EditorConfigurationViewModel *model = m_viewModel.get();
    const QPointer<QObject> self(this);

    auto *list = m_page->form()->addSection(new platform::FormSection(strings::snippetList()));
    m_rowMode = new platform::FormPicker(strings::snippetSubtitle());
    m_rowMode->setObjectName(QStringLiteral("snippetListMode"));
    for (const SnippetListMode mode : allSnippetListModes()) {
        // Each option carries the mode's raw form: rebuild() selects by it, and the handler below
        // turns it back into a mode.
        m_rowMode->addOption(quillary::title(mode), toRaw(mode));
    }
    list->addRow(SettingsForm::withRowFont(m_rowMode));
    connect(m_rowMode, &platform::FormPicker::valueChanged, this, [model](const QVariant &raw) {
        // A raw value that names no mode is passed over, so nothing is stored for it.
        if (const auto mode = snippetListModeFromRaw(raw.toString())) {
            model->setSnippetListMode(*mode);
        }
    });

    const QColor gray = platform::Colors::named(platform::Colors::SystemGray);
    auto *editor = m_page->form()->addSection(new platform::FormSection(strings::editorSection()));
    // Created without a number; rebuild() supplies it through setValue(), both on showing the page
    // and after a new size is stored.
    m_editorFontSize = new AboutsCellView(
        gray, QString(), strings::fontSize(), QString(), QString(), Qt::AlignVCenter,
        AboutsCellView::AsyncAction {[self, model] {
            return changeFontSize(self, model, &EditorConfigurationViewModel::changeEditorFontSize);
        }});
    m_editorFontSize->setObjectName(QStringLiteral("editorFontSize"));
    editor->addRow(SettingsForm::withRowFont(m_editorFontSize));
    m_aiFeatures
        = SettingsForm::switchWithFootnote(strings::aiFeatures(), strings::aiFeaturesFooter());
    m_aiFeatures->setObjectName(QStringLiteral("aiFeatures"));
    editor->addRow(SettingsForm::withRowFont(m_aiFeatures));
    // A stored switch change needs no rebuild, as the switch already shows it. When the write
    // fails, the model rebuilds the page and the switch goes back to what the store holds.
    connect(m_aiFeatures, &platform::FormSwitch::toggled, this,
            [model](bool on) { model->setAIFeatures(on); });

    auto *preview = m_page->form()->addSection(
        new platform::FormSection(strings::previewSection(), strings::note()));
    m_previewFontSize = new AboutsCellView(
        gray, QString(), strings::fontSize(), QString(), QString(), Qt::AlignVCenter,
        AboutsCellView::AsyncAction {[self, model] {
            return changeFontSize(self, model,
                                  &EditorConfigurationViewModel::changePreviewFontSize);
        }});
    m_previewFontSize->setObjectName(QStringLiteral("previewFontSize"));
    preview->addRow(SettingsForm::withRowFont(m_previewFontSize));
    m_wordWrap = new platform::FormSwitch(strings::wordWrap());
    m_wordWrap->setObjectName(QStringLiteral("previewWordWrap"));
    preview->addRow(SettingsForm::withRowFont(m_wordWrap));
    connect(m_wordWrap, &platform::FormSwitch::toggled, this,
            [model](bool on) { model->setPreviewWordWrap(on); });
}

void EditorConfigurationView::rebuild()
{
    // The setters below may emit valueChanged and toggled, whose handlers write to the stores, and
    // storing a row mode rebuilds the page. Without the blockers a plain refresh could store
    // settings and start itself again. They hold until the method returns.
    const QSignalBlocker rowModeBlocker(m_rowMode);
    const QSignalBlocker aiBlocker(m_aiFeatures);
    const QSignalBlocker wrapBlocker(m_wordWrap);
    m_rowMode->setCurrentValue(toRaw(m_viewModel->snippetListMode()));
    m_editorFontSize->setValue(QString::number(m_viewModel->editorFontSize()));
    m_aiFeatures->setOn(m_viewModel->aiFeatures());
    m_previewFontSize->setValue(QString::number(m_viewModel->previewFontSize()));
    m_wordWrap->setOn(m_viewModel->previewWordWrap());
    // Set in both directions on each pass, so the two suite rows come back to life once the suite
    // is available again.
    const bool suite = m_viewModel->isSuiteAvailable();
    m_editorFontSize->setEnabled(suite);
    m_aiFeatures->setEnabled(suite);
    m_page->setErrorLine(m_viewModel->errorLine());
}

void EditorConfigurationView::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // build() leaves the rows without values, and a setting may have changed while the page was
    // off screen, so the values are read at each appearance.
    rebuild();
}

} // namespace quillary
