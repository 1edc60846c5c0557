/*
 * Builds pictures of settings pages over throwaway in-memory stores, so no picture depends on
 * saved settings. A scene widget holds the stores, the builder functions write fixed values into
 * them, and then the page is made on references to them and put into the scene. The text preview
 * reads an asset instead and goes without that scene.
 */
#include "Quillary/Settings/EditorConfigurationView.h"
#include "Quillary/Settings/GeneralConfigurationView.h"
#include "Quillary/Settings/TextPreviewView.h"

#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Screenshots/ScreenRegistry.h"

#include "Platform/Defaults/UserDefaults.h"

#include <QVBoxLayout>

namespace {

// A page with settings stores of its own, in memory, that live as long as the picture.
class SettingsScene : public QWidget
{
public:
    // Members initialize in the order they are declared, so standard has to stay above settings,
    // which is built from it. Without a suite, sharedSettings gets a null store.
    explicit SettingsScene(bool withSuite)
        : standard(platform::UserDefaults::inMemory())
        , settings(standard)
        , sharedSettings(withSuite ? platform::UserDefaults::inMemory() : nullptr)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    // Adding the page to the layout makes it a child of the scene, so the scene deletes it and
    // callers can pass a bare new.
    void setPage(QWidget *page) { layout()->addWidget(page); }

    std::shared_ptr<platform::UserDefaults> standard;
    quillary::SettingsRepository settings;
    quillary::SharedSettingsRepository sharedSettings;
    quillary::AlertService alerts;
};

std::unique_ptr<QWidget> makeGeneralScene()
{
    auto scene = std::make_unique<SettingsScene>(true);
    scene->sharedSettings.setBoolean(true,
                                     quillary::SharedSettingsKeys::trackUsageOfSharedSnippets());
    scene->setPage(new quillary::GeneralConfigurationView(scene->sharedSettings));
    return scene;
}

std::unique_ptr<QWidget> makeEditorScene(bool withSuite)
{
    auto scene = std::make_unique<SettingsScene>(withSuite);
    // The values go in before the page is constructed, so it starts from them.
    scene->settings.setSnippetListMode(quillary::SnippetListMode::keywordOrExcerpt);
    scene->settings.setPreviewFontSize(15);
    scene->sharedSettings.setInteger(17, quillary::SharedSettingsKeys::editorFontSize());
    scene->sharedSettings.setBoolean(true, quillary::SharedSettingsKeys::editorAIFeatures());
    auto *page = new quillary::EditorConfigurationView(scene->settings, scene->sharedSettings,
                                                       scene->alerts);
    page->rebuild();
    scene->setPage(page);
    return scene;
}

std::unique_ptr<QWidget> makeTextPreviewScene()
{
    // A missing asset gives an empty page, not a failed picture.
    const QByteArray licenses
        = quillary::loadDataAsset(QStringLiteral("licenses")).value_or(QByteArray());
    return std::make_unique<quillary::TextPreviewView>(QString::fromUtf8(licenses));
}

void registerSettingsScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("general-configuration"), QSize(420, 360), makeGeneralScene, {}});
    // The registry's make function takes no arguments, so a lambda fixes withSuite. The empty last
    // field means there is no prepare step.
    registry.add({QStringLiteral("editor-configuration"),
                  QSize(420, 640),
                  [] { return makeEditorScene(true); },
                  {}});
    registry.add({QStringLiteral("editor-configuration-no-suite"),
                  QSize(420, 700),
                  [] { return makeEditorScene(false); },
                  {}});
    registry.add({QStringLiteral("text-preview"), QSize(420, 600), makeTextPreviewScene, {}});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerSettingsScenes)
