#pragma once

#include "Quillary/Placeholders/FillFormPresenterProtocol.h"
#include "Quillary/Screens/SnippetDetailsPanelView.h"
#include "Quillary/Screens/SnippetDetailsScreen.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Combine/Cancellable.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace platform {
class BarButtonItem;
class Pasteboard;
} // namespace platform

namespace quillary {

class AddSnippetViewController;
class AlertServiceProtocol;
class ElidedLabel;
class FilledSnippetProvider;
class HTMLPreview;
class IconView;
class MarkdownPreview;
class PlaceholdersResolverProtocol;
class PreviewCodeTextView;
class SettingsRepositoryProtocol;
class ShareServiceProtocol;
class SnippetShareStateProtocol;
class SnippetsRepositoryProtocol;
struct SnippetActionsServices;

// One snippet, read-only, with every action on it: fill and copy, copy the template, edit,
// delete, share, and for Markdown and HTML a rendered preview over the template. Callers create
// it, configure it with a snippet and push it; store changes configure it again, and a snippet
// that is no longer in the store takes the screen (and whatever was pushed above it) away.
class SnippetDetailsViewController : public SnippetDetailsScreen, public FillFormPresenterProtocol
{
    Q_OBJECT
public:
    struct Services
    {
        SnippetsRepositoryProtocol &snippetsRepository;
        SettingsRepositoryProtocol &settingsRepository;
        // May the user change and delete the snippet's record.
        SnippetShareStateProtocol &shareState;
        AlertServiceProtocol &alertService;
        ShareServiceProtocol &shareService;
        FilledSnippetProvider &filledSnippetProvider;
        // Builds the fill form's conditions; outlives every form.
        const PlaceholdersResolverProtocol &placeholdersResolver;
        platform::Pasteboard &pasteboard;
        SnippetDetailsPanelView::Sharing sharing;
        // The editor the edit button opens; none: the button stops after its checks.
        std::function<AddSnippetViewController *()> makeAddSnippetScreen = {};
        // The collaboration menu the collaborate action opens; none: the cloud is out of reach.
        std::function<void(platform::ViewController &presenter, const SnippetEntity &)>
            showCollaborationMenu = {};
    };
    // The app's own, from its service container (the editor is the program's to give).
    static Services appServices();

    static constexpr int iconSize = 32;
    static constexpr int titleFontSize = 22;
    static constexpr int previewBarHeight = 28;
    static constexpr int contentInset = 8;

    explicit SnippetDetailsViewController(Services services, QWidget *parent = nullptr);
    ~SnippetDetailsViewController() override;

    // Shows the snippet; called again with each store change that still holds it.
    void configure(const SnippetEntity &snippet) override;
    const std::optional<SnippetEntity> &snippet() const { return m_snippet; }

    // The bar and toolbar actions. Without a snippet each does nothing, except that the share
    // menu still opens, with entries that do nothing.
    void editAction();
    void fillAndCopyAction();
    void deleteAction();
    void togglePreviewAction();
    void shareAction();
    void collaborateAction();
    // The share menu's copy: the template as it is, no placeholder resolved.
    void copyTemplate();

    // Shows the fill form on this screen's stack; without a stack nothing is shown.
    void presentFillForm(platform::ViewController *presenter,
                         const DecodedPlaceholderInputsList &inputs, const QString &templateText,
                         Finish onFinish) override;

    bool hasPreview() const;
    bool isPreviewShown() const;
    bool wrapsTemplate() const { return m_wrapsTemplate; }
    PreviewCodeTextView *templateTextView() const { return m_templateTextView; }
    MarkdownPreview *markdownPreview() const { return m_markdownPreview; }
    HTMLPreview *htmlPreview() const { return m_htmlPreview; }
    SnippetDetailsPanelView *panel() const { return m_panel; }
    QScrollArea *templateScrollView() const { return m_templateScrollView; }

signals:
    // The shown snippet is no longer in the store (deleted here or elsewhere).
    void snippetRemoved(const QString &id);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupViews();
    void setupNavigationItems();
    void setupToolbar();
    void updateToolbarAppearance();
    void applyColors();
    void layoutTemplate();
    // Each format's preview as its setting says; the other one hidden.
    void updatePreviews();
    void setPreviewShown(HighlighterSyntax format, bool shown);
    void showMarkdownPreview();
    void showHTMLPreview();
    void placePreview(QWidget *preview);
    void deleteSnippet();
    void storeChanged();
    // Pops this screen and everything above it, once.
    void closeScreen();
    void showShareMenu();
    SnippetActionsServices actionServices() const;

    Services m_services;
    std::optional<SnippetEntity> m_snippet;
    const int m_previewFontSize;
    const bool m_previewWordWrap;
    bool m_wrapsTemplate = true;
    bool m_closed = false;
    IconView *m_iconView = nullptr;
    ElidedLabel *m_titleLabel = nullptr;
    QWidget *m_panelHost = nullptr;
    SnippetDetailsPanelView *m_panel = nullptr;
    QWidget *m_previewBar = nullptr;
    QLabel *m_previewLabel = nullptr;
    QWidget *m_contentArea = nullptr;
    QScrollArea *m_templateScrollView = nullptr;
    PreviewCodeTextView *m_templateTextView = nullptr;
    MarkdownPreview *m_markdownPreview = nullptr;
    HTMLPreview *m_htmlPreview = nullptr;
    platform::BarButtonItem *m_editItem = nullptr;
    platform::BarButtonItem *m_fixedSpaceItem = nullptr;
    platform::BarButtonItem *m_previewToggleItem = nullptr;
    platform::BarButtonItem *m_flexibleSpaceItem = nullptr;
    platform::BarButtonItem *m_fillAndCopyItem = nullptr;
    std::vector<platform::Cancellable> m_cancellables;
};

} // namespace quillary
