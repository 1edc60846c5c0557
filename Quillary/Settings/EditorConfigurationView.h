#pragma once

#include "Quillary/Settings/EditorConfigurationViewModel.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <optional>

namespace platform {
class FormPicker;
class FormSwitch;
} // namespace platform

namespace quillary {

class AboutsCellView;
class SettingsForm;

// The editor and preview settings page: the snippet rows' subtitle, the editor's font size and AI
// features, the preview's font size and line wrapping. Every row shows its store's value as read
// at the last rebuild; storing a font size or a row mode rebuilds the page. Without the shared
// suite its two rows are disabled and the error line says why; the others keep working.
class EditorConfigurationView : public platform::ViewController
{
    Q_OBJECT
public:
    EditorConfigurationView(SettingsRepositoryProtocol &settings,
                            SharedSettingsRepositoryProtocol &sharedSettings,
                            AlertServiceProtocol &alerts, QWidget *parent = nullptr);
    // With the prompt's presenter given (tests, screenshots).
    EditorConfigurationView(std::unique_ptr<EditorConfigurationViewModel> viewModel,
                            QWidget *parent = nullptr);
    ~EditorConfigurationView() override;

    EditorConfigurationViewModel &viewModel() { return *m_viewModel; }
    platform::FormPicker *rowModePicker() const { return m_rowMode; }
    AboutsCellView *editorFontSizeRow() const { return m_editorFontSize; }
    platform::FormSwitch *aiFeaturesSwitch() const { return m_aiFeatures; }
    AboutsCellView *previewFontSizeRow() const { return m_previewFontSize; }
    platform::FormSwitch *wordWrapSwitch() const { return m_wordWrap; }

    // Reads all five settings and the suite's state again.
    void rebuild();

protected:
    void viewWillAppear(bool animated) override;

private:
    void build();

    std::unique_ptr<EditorConfigurationViewModel> m_viewModel;
    std::optional<platform::Cancellable> m_refresh;
    SettingsForm *m_page = nullptr;
    platform::FormPicker *m_rowMode = nullptr;
    AboutsCellView *m_editorFontSize = nullptr;
    platform::FormSwitch *m_aiFeatures = nullptr;
    AboutsCellView *m_previewFontSize = nullptr;
    platform::FormSwitch *m_wordWrap = nullptr;
};

} // namespace quillary
