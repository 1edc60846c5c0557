/*
 * Shows one snippet with its name, details panel and code template, a rendered preview over the
 * template for Markdown and HTML, and the actions to edit, copy, share and delete it. configure()
 * is the single way in for content: it stores the snippet, loads the views if needed and refreshes
 * every part. Once the views are loaded, a store subscription calls storeChanged(), which
 * configures the screen again with the stored record or closes it when the record is gone.
 * Callbacks that may arrive late hold the screen weakly and check the snippet again. m_closed
 * keeps the two ways of closing, a deletion here and a removal seen in the store, from running
 * twice.
 */
#include "Quillary/Screens/SnippetDetailsViewController.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Cloud/ShareServiceProtocol.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Collaboration/CollaborationPresenters.h"
#include "Quillary/Editor/SyntaxPasteboardFormat.h"
#include "Quillary/EditorViews/HTMLPreview.h"
#include "Quillary/EditorViews/MarkdownPreview.h"
#include "Quillary/EditorViews/PlaceholdersFillFormFlow.h"
#include "Quillary/EditorViews/PlaceholdersFillFormView.h"
#include "Quillary/EditorViews/PreviewCodeTextView.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/CopyToPasteboard.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ShowToast.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"
#include "Quillary/Placeholders/PlaceholderType.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/ElidedLabel.h"
#include "Quillary/Screens/IconView.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillary {

namespace {

// The screen's colours, each looked up once.
struct Palette
{
    ColorAsset background {QStringLiteral("Background")};
    ColorAsset previewBar {QStringLiteral("SnippetPreviewBar")};
    ColorAsset previewBarText {QStringLiteral("SnippetPreviewBarText")};
    ColorAsset codeEditor {QStringLiteral("CodeEditorBackground")};
};

// Made on first use and then kept. What is kept are the assets, not the shades: color() is asked
// each time a background is set, so a scheme change gives new values.
const Palette &colors()
{
    static const Palette palette;
    return palette;
}

bool isDark()
{
    return platform::Appearance::shared().scheme() == platform::ColorScheme::Dark;
}

// Plain widgets paint the Window role, while scroll and text views use Base, so both are set.
// Without auto-fill a plain child widget would let its parent's background show through.
void setBackground(QWidget *widget, const QColor &background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// Wires the screen to the app's shared services. The sharing functions live as long as the screen
// does, so they hold the collaboration model weakly and look it up at each call: once it is gone,
// snippets count as not shared and no share is found.
SnippetDetailsViewController::Services SnippetDetailsViewController::appServices()
{
    AppDependencies &dependencies = AppDependencies::shared();
    std::weak_ptr<CollaborationMenuViewModel> model
        = dependencies.collaborationMenuViewModelPointer();
    SnippetDetailsPanelView::Sharing sharing;
    sharing.isShared = [model](const SnippetEntity &snippet) {
        const auto alive = model.lock();
        return alive && alive->isShared(snippet);
    };
    sharing.showSharingOptions = [model](SnippetEntity snippet) -> QCoro::Task<bool> {
        const auto alive = model.lock();
        const auto share = alive ? alive->shareService().share(snippet) : std::nullopt;
        // A share can be found only through a live model, so `alive` needs no second test here.
        if (share) {
            alive->showSharingOptions(*share);
        }
        co_return share.has_value();
    };
    // Filled by position: the order has to match the declaration of Services.
    Services services {dependencies.snippetsRepository(),
                       dependencies.settingsRepository(),
                       dependencies.cloudKitShareService(),
                       SharedServices::shared().alertService(),
                       dependencies.shareService(),
                       dependencies.filledSnippetProvider(),
                       dependencies.placeholdersResolver(),
                       platform::Pasteboard::general(),
                       std::move(sharing)};
    // Asks for the model when the menu is opened, not when the services are put together.
    services.showCollaborationMenu
        = [](platform::ViewController &presenter, const SnippetEntity &snippet) {
              showCollaborationMenu(presenter, snippet,
                                    AppDependencies::shared().collaborationMenuViewModelPointer());
          };
    return services;
}

// The settings are read through m_services because the parameter has already been moved from.
// Members are initialised in the order of their declaration, so m_services has to be declared
// before the two preview members.
SnippetDetailsViewController::SnippetDetailsViewController(Services services, QWidget *parent)
    : SnippetDetailsScreen(parent)
    , m_services(std::move(services))
    , m_previewFontSize(int(m_services.settingsRepository.previewFontSize()))
    , m_previewWordWrap(m_services.settingsRepository.previewWordWrap())
{
    setObjectName(QStringLiteral("snippetDetailsViewController"));
    // The font size is read once, here, for the life of the screen.
    m_templateTextView = new PreviewCodeTextView(m_previewFontSize, this);
    m_templateTextView->setObjectName(QStringLiteral("snippetTemplateTextView"));
}

SnippetDetailsViewController::~SnippetDetailsViewController()
{
    // The subscription calls into this object: end it before the members go.
    m_cancellables.clear();
}

// Filled by position, in the field order of SnippetActionsServices. The services are passed as
// references and the two functions as copies, so the result can be made afresh for each action.
SnippetActionsServices SnippetDetailsViewController::actionServices() const
{
    return SnippetActionsServices {m_services.snippetsRepository, m_services.shareState,
                                   m_services.alertService, m_services.makeAddSnippetScreen,
                                   m_services.showCollaborationMenu};
}

// configure() stores the snippet before it loads the view, so when loading starts there, the setup
// below already sees the snippet. When the view is loaded without one, storeChanged() returns
// early until a snippet arrives.
void SnippetDetailsViewController::viewDidLoad()
{
    QPointer<SnippetDetailsViewController> self(this);
    m_cancellables.push_back(
        m_services.snippetsRepository.changesetPublisher().sink([self](const DatabaseChanges &) {
            if (self) {
                self->storeChanged();
            }
        }));
    setupViews();
}

// Builds the widgets once, from top to bottom: icon and name, the host for the details panel, the
// preview bar, and the content area that takes the remaining height. The panel itself and the
// previews are added later, as they depend on the snippet.
void SnippetDetailsViewController::setupViews()
{
    setupNavigationItems();
    setupToolbar();
    setTitle(LocalizedStrings::snippetDetails::snippet());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout();
    header->setContentsMargins(16, 24, 16, 0);
    header->setSpacing(12);
    m_iconView = new IconView(this);
    m_iconView->setObjectName(QStringLiteral("snippetIconView"));
    m_iconView->setFixedSize(iconSize, iconSize);
    header->addWidget(m_iconView, 0, Qt::AlignVCenter);
    m_titleLabel = new ElidedLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("snippetTitleLabel"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSizeF(titleFontSize);
    m_titleLabel->setFont(titleFont);
    header->addWidget(m_titleLabel, 1, Qt::AlignVCenter);
    layout->addLayout(header);

    // The panel sits under the name, 7 further in than the icon.
    m_panelHost = new QWidget(this);
    m_panelHost->setObjectName(QStringLiteral("snippetDetailsPanelHost"));
    auto *panelBox = new QVBoxLayout(m_panelHost);
    panelBox->setContentsMargins(16 + 7, 8, 16, 0);
    panelBox->setSpacing(0);
    layout->addWidget(m_panelHost);
    layout->addSpacing(18);

    m_previewBar = new QWidget(this);
    m_previewBar->setObjectName(QStringLiteral("snippetPreviewBar"));
    m_previewBar->setFixedHeight(previewBarHeight);
    auto *barBox = new QHBoxLayout(m_previewBar);
    barBox->setContentsMargins(16, 0, 16, 0);
    m_previewLabel = new QLabel(LocalizedStrings::snippetDetails::snippetPreview(), m_previewBar);
    m_previewLabel->setObjectName(QStringLiteral("snippetPreviewLabel"));
    QFont barFont = m_previewLabel->font();
    barFont.setPointSizeF(12);
    m_previewLabel->setFont(barFont);
    barBox->addWidget(m_previewLabel, 0, Qt::AlignVCenter);
    barBox->addStretch();
    layout->addWidget(m_previewBar);

    // The template and, over it, a rendered preview share the rest of the screen.
    m_contentArea = new QWidget(this);
    m_contentArea->setObjectName(QStringLiteral("snippetContentArea"));
    // A grid lets several widgets share one cell: placePreview() puts a preview into cell 0,0,
    // where it covers the template.
    auto *content = new QGridLayout(m_contentArea);
    content->setContentsMargins(0, 0, 0, 0);
    m_templateScrollView = new QScrollArea(m_contentArea);
    m_templateScrollView->setObjectName(QStringLiteral("templateScrollView"));
    m_templateScrollView->setFrameShape(QFrame::NoFrame);
    m_templateScrollView->setWidgetResizable(true);
    auto *scrolled = new QWidget();
    scrolled->setObjectName(QStringLiteral("templateScrollContent"));
    auto *scrolledBox = new QVBoxLayout(scrolled);
    scrolledBox->setContentsMargins(contentInset, contentInset, contentInset, contentInset);
    // Holds the scrolled widget to at least the size its layout needs. The scroll area stretches
    // it to fill the viewport, and this minimum is what makes it scroll once the template is
    // larger.
    scrolledBox->setSizeConstraint(QLayout::SetMinimumSize);
    // The text view was created in the constructor as a child of the screen; here it moves into
    // the scrolled content.
    m_templateTextView->setParent(scrolled);
    m_templateTextView->setEditable(false);
    m_templateTextView->textView()->setReadOnly(true);
    m_templateTextView->setAutoFillBackground(false);
    scrolledBox->addWidget(m_templateTextView, 0, Qt::AlignLeft | Qt::AlignTop);
    scrolledBox->addStretch();
    m_templateScrollView->setWidget(scrolled);
    // The wrap width follows the viewport, which the scroll area sizes after this screen.
    m_templateScrollView->viewport()->installEventFilter(this);
    content->addWidget(m_templateScrollView, 0, 0);
    layout->addWidget(m_contentArea, 1);

    // Without wrapping, the view's width comes from the text, so it is computed again when the
    // document changes size. Wrapped text takes its width from the viewport alone, and setting
    // that width lays the document out again, which could raise this very signal.
    connect(m_templateTextView->textView()->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, this, [this]() {
                if (!m_wrapsTemplate) {
                    layoutTemplate();
                }
            });
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this, [this]() {
        applyColors();
        if (m_markdownPreview) {
            // The Markdown preview follows the appearance; the HTML one keeps its page's
            // own white.
            setBackground(m_markdownPreview, isDark() ? colors().codeEditor.color() : Qt::white);
        }
        updateToolbarAppearance();
    });
    // Needs the preview bar, its label and the scroll area, so it comes after they are built.
    applyColors();
}

void SnippetDetailsViewController::setupNavigationItems()
{
    QPointer<SnippetDetailsViewController> self(this);
    auto *share = platform::BarButtonItem::withImage(
        QStringLiteral("square.and.arrow.up"),
        [self]() {
            if (self) {
                self->shareAction();
            }
        },
        this);
    share->setObjectName(QStringLiteral("shareSnippetButton"));
    auto *trash = platform::BarButtonItem::withImage(
        QStringLiteral("trash"),
        [self]() {
            if (self) {
                self->deleteAction();
            }
        },
        this);
    trash->setObjectName(QStringLiteral("deleteSnippetButton"));
    trash->setTintName(QStringLiteral("systemRed"));
    // Left to right: delete ends the bar.
    navigationItem()->setRightItems({share, trash});
}

// Runs while the views are set up and again on every configure(). The items are created the first
// time and reused after that; what varies is the list. A Markdown or HTML snippet gets five: edit,
// fixed space, preview toggle, flexible space, fill and copy. Other formats get three, without the
// toggle and the fixed space before it.
void SnippetDetailsViewController::setupToolbar()
{
    if (!m_editItem) {
        QPointer<SnippetDetailsViewController> self(this);
        // Turns a member function into a callback that does nothing once the screen is gone.
        auto call = [self](void (SnippetDetailsViewController::*action)()) {
            return [self, action]() {
                if (self) {
                    (self.data()->*action)();
                }
            };
        };
        m_editItem = platform::BarButtonItem::withImage(
            QStringLiteral("square.and.pencil"), call(&SnippetDetailsViewController::editAction),
            this);
        m_editItem->setObjectName(QStringLiteral("editSnippetButton"));
        m_fixedSpaceItem = new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::FixedSpace, {}, this);
        m_previewToggleItem = platform::BarButtonItem::withImage(
            QStringLiteral("eye"), call(&SnippetDetailsViewController::togglePreviewAction), this);
        m_previewToggleItem->setObjectName(QStringLiteral("previewToggleButton"));
        m_flexibleSpaceItem = new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::FlexibleSpace, {}, this);
        m_fillAndCopyItem = platform::BarButtonItem::withImage(
            QStringLiteral("doc.on.doc"), call(&SnippetDetailsViewController::fillAndCopyAction),
            this);
        m_fillAndCopyItem->setObjectName(QStringLiteral("fillAndCopyButton"));
    }
    QList<platform::BarButtonItem *> items {m_editItem};
    if (hasPreview()) {
        items << m_fixedSpaceItem << m_previewToggleItem;
    }
    items << m_flexibleSpaceItem << m_fillAndCopyItem;
    // Going from one Markdown snippet to another gives the same list, and the toolbar is then left
    // as it is.
    if (items != toolbarItems()) {
        setToolbarItems(items);
    }
    updateToolbarAppearance();
}

void SnippetDetailsViewController::updateToolbarAppearance()
{
    if (!m_previewToggleItem) {
        return;
    }
    // The toggle is in the tint while a preview is shown, light grey while none is.
    m_previewToggleItem->setTintName(isPreviewShown() ? QString() : QStringLiteral("systemGray"));
}

// Depends on the snippet as well as the scheme, since rich text is shown on white in both schemes;
// configure() therefore calls it again for each snippet. The viewport and the scrolled widget are
// both painted because the text view does not fill its own background.
void SnippetDetailsViewController::applyColors()
{
    setBackground(this, colors().background.color());
    setBackground(m_previewBar, colors().previewBar.color());
    QPalette barText = m_previewLabel->palette();
    barText.setColor(QPalette::WindowText, colors().previewBarText.color());
    m_previewLabel->setPalette(barText);
    const bool rich = m_snippet && m_snippet->syntax == HighlighterSyntax::richText;
    const QColor templateBackground = rich ? QColor(Qt::white) : colors().codeEditor.color();
    setBackground(m_templateScrollView->viewport(), templateBackground);
    setBackground(m_templateScrollView->widget(), templateBackground);
}

// False while there is no snippet, so a caller that gets true may read m_snippet.
bool SnippetDetailsViewController::hasPreview() const
{
    return m_snippet
        && (m_snippet->syntax == HighlighterSyntax::markdown
            || m_snippet->syntax == HighlighterSyntax::html);
}

// Asks isHidden() and not isVisible(): a widget whose window is not on screen yet is not visible,
// even if it has been shown. configure() can run before the screen is pushed, and a preview opened
// then has to count as shown.
bool SnippetDetailsViewController::isPreviewShown() const
{
    return (m_markdownPreview && !m_markdownPreview->isHidden())
        || (m_htmlPreview && !m_htmlPreview->isHidden());
}

// May be called any number of times, and storeChanged() does so for every store change that leaves
// the snippet in place. Each part below therefore replaces what it showed before.
void SnippetDetailsViewController::configure(const SnippetEntity &snippet)
{
    // Set before the view loads, because the setup of the toolbar and the colours reads it.
    m_snippet = snippet;
    // A screen that was closed and is configured again follows the store once more.
    m_closed = false;
    loadViewIfNeeded();
    m_iconView->setIcon(loadImageAsset(highlighterSyntax::iconName(snippet.syntax)));
    m_titleLabel->setText(snippet.name);

    // Rich text always wraps; every other format as the setting read with the views says.
    m_wrapsTemplate = snippet.syntax == HighlighterSyntax::richText || m_previewWordWrap;
    // The wrap flag and mode are set before the text, since new text can change the document's
    // size and the handler for that reads the flag.
    m_templateTextView->textView()->setLineWrapMode(m_wrapsTemplate ? QTextEdit::WidgetWidth
                                                                    : QTextEdit::NoWrap);
    m_templateTextView->setText(snippet.templateText(), highlighterSyntax::toRaw(snippet.syntax));
    m_templateTextView->refreshLiveForm();
    m_templateTextView->enableLiveForm();
    applyColors();
    layoutTemplate();

    // The panel takes its content in its constructor, so a new snippet value needs a new panel.
    // Deleting the old one also takes it out of the host's layout.
    delete m_panel;
    m_panel = new SnippetDetailsPanelView(snippet, m_services.sharing, m_services.alertService,
                                          this, m_panelHost);
    m_panelHost->layout()->addWidget(m_panel);

    // The previews come before the toolbar: the toggle's tint depends on whether a preview is
    // shown.
    updatePreviews();
    setupToolbar();
}

// Only watches: the event is passed on, so the viewport still handles its own resize.
bool SnippetDetailsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_templateScrollView && watched == m_templateScrollView->viewport()
        && event->type() == QEvent::Resize) {
        layoutTemplate();
    }
    return SnippetDetailsScreen::eventFilter(watched, event);
}

// Gives the template the viewport's width, or the text's own width when unwrapped text is wider.
// If contentInset were 10, a viewport 400 wide would leave 360: wrapped text gets 360, and an
// unwrapped line that needs 521 gets 521 and scrolls sideways. The lower bound of 0 covers a
// viewport narrower than the insets.
void SnippetDetailsViewController::layoutTemplate()
{
    if (!m_templateScrollView) {
        return;
    }
    // Twice the insets on each side: the text stays clear of the scroll bar's edge too.
    const int available = std::max(0, m_templateScrollView->viewport()->width() - 4 * contentInset);
    if (m_wrapsTemplate) {
        m_templateTextView->setFixedWidth(available);
        return;
    }
    QTextDocument *document = m_templateTextView->textView()->document();
    const QMargins insets = m_templateTextView->contentInsets();
    // The ideal width is fractional and is rounded up, since a width even part of a pixel short
    // could cut the longest line. The view's insets and both frame edges are added because they
    // take their space from the same width.
    const int textWidth = int(std::ceil(document->idealWidth())) + insets.left() + insets.right()
        + 2 * m_templateTextView->textView()->frameWidth();
    m_templateTextView->setFixedWidth(std::max(available, textWidth));
}

// The preview joins the layout once, the first time it is shown. It shares its cell with the
// template, so it has to be raised to cover it. The cast relies on setupViews() having given the
// content area a grid.
void SnippetDetailsViewController::placePreview(QWidget *preview)
{
    auto *content = static_cast<QGridLayout *>(m_contentArea->layout());
    if (content->indexOf(preview) < 0) {
        content->addWidget(preview, 0, 0);
    }
    preview->show();
    preview->raise();
}

// Sets both formats on each call, so that a preview left from a snippet of the other format goes
// away. For an HTML snippet with its preview enabled, the Markdown one is hidden first and then
// the HTML one is shown.
void SnippetDetailsViewController::updatePreviews()
{
    const bool markdown = m_snippet && m_snippet->syntax == HighlighterSyntax::markdown
        && m_services.settingsRepository.isMarkdownPreviewEnabled();
    const bool html = m_snippet && m_snippet->syntax == HighlighterSyntax::html
        && m_services.settingsRepository.isHTMLPreviewEnabled();
    setPreviewShown(HighlighterSyntax::markdown, markdown);
    setPreviewShown(HighlighterSyntax::html, html);
}

void SnippetDetailsViewController::setPreviewShown(HighlighterSyntax format, bool shown)
{
    const bool markdown = format == HighlighterSyntax::markdown;
    if (shown) {
        if (markdown) {
            showMarkdownPreview();
        } else {
            showHTMLPreview();
        }
        return;
    }
    // A preview is hidden and kept for the next time. It is null until its format has first been
    // shown, and then there is nothing to hide.
    if (QWidget *preview = markdown ? static_cast<QWidget *>(m_markdownPreview) : m_htmlPreview) {
        preview->hide();
    }
    updateToolbarAppearance();
}

void SnippetDetailsViewController::showMarkdownPreview()
{
    if (!m_markdownPreview) {
        m_markdownPreview = new MarkdownPreview(m_contentArea);
        m_markdownPreview->setObjectName(QStringLiteral("markdownPreview"));
        // Hidden explicitly so that the isHidden() test below sends a new preview through
        // placement.
        m_markdownPreview->hide();
    }
    // Tokens would break the Markdown apart: they are drawn as marks of their own.
    const QString text
        = m_snippet ? placeholderType::maskPlaceholderTokens(m_snippet->plainContent()) : QString();
    // The font size and wrapping are read from the settings at each call, unlike the template's,
    // which stay as they were when the screen was made. The content is set even while the preview
    // is on screen, which is how an edited snippet reaches it.
    m_markdownPreview->setContent(text, int(m_services.settingsRepository.previewFontSize()),
                                  m_services.settingsRepository.previewWordWrap());
    if (m_markdownPreview->isHidden()) {
        setBackground(m_markdownPreview, isDark() ? colors().codeEditor.color() : Qt::white);
        placePreview(m_markdownPreview);
        updateToolbarAppearance();
    }
}

void SnippetDetailsViewController::showHTMLPreview()
{
    if (!m_htmlPreview) {
        m_htmlPreview = new HTMLPreview(m_contentArea);
        m_htmlPreview->setObjectName(QStringLiteral("htmlPreview"));
        m_htmlPreview->hide();
    }
    // The page as written: its tokens stay as they are.
    m_htmlPreview->setHtmlContent(m_snippet ? m_snippet->templateText() : QString());
    if (m_htmlPreview->isHidden()) {
        placePreview(m_htmlPreview);
        updateToolbarAppearance();
    }
}

void SnippetDetailsViewController::togglePreviewAction()
{
    if (!hasPreview()) {
        return;
    }
    logEvent(AnalyticsEvent::togglePreview);
    const HighlighterSyntax format = m_snippet->syntax;
    // Goes by what is on screen and not by the stored setting.
    const bool show = !isPreviewShown();
    setPreviewShown(format, show);
    // Remembered for every snippet of the format; nobody else listens for it.
    if (format == HighlighterSyntax::markdown) {
        // updatePreviews() reads the setting back on the next configure(), so without this a store
        // change would undo the toggle.
        m_services.settingsRepository.setMarkdownPreviewEnabled(show);
    } else {
        m_services.settingsRepository.setHTMLPreviewEnabled(show);
    }
}

// Copies the template as it is stored, with its placeholders unfilled; fillAndCopyAction() is the
// way to a filled copy. The snippet's syntax decides the pasteboard format.
void SnippetDetailsViewController::copyTemplate()
{
    if (!m_snippet) {
        return;
    }
    logEvent(AnalyticsEvent::copyTapped);
    copyToPasteboard(m_snippet->templateText(), pasteboardFormat(m_snippet->syntax),
                     m_services.pasteboard);
    showToast(LocalizedStrings::common::copiedToClipboard(), 1);
}

void SnippetDetailsViewController::fillAndCopyAction()
{
    if (!m_snippet) {
        return;
    }
    logEvent(AnalyticsEvent::fillAndCopyTapped);
    m_services.filledSnippetProvider.fillAndCopy(*m_snippet, this);
}

// Pushes the form onto this screen's own stack, whichever presenter is passed in. Without a stack
// the problem is logged and onFinish is not called.
void SnippetDetailsViewController::presentFillForm(platform::ViewController *,
                                                   const DecodedPlaceholderInputsList &inputs,
                                                   const QString &templateText, Finish onFinish)
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation) {
        AppLogger::placeholders().error(
            QStringLiteral("The details screen has no stack to show the fill form on"));
        return;
    }
    // A second press before the form has gone hands nothing on twice.
    auto handedOn = std::make_shared<bool>(false);
    pushPlaceholdersFillForm(*navigation, inputs, templateText, m_services.placeholdersResolver,
                             [handedOn, onFinish = std::move(onFinish)](
                                 PlaceholdersFillFormView &form, const PlaceholderValues &values) {
                                 // The exchange returns the old value and sets the flag in one
                                 // step: the first press gets false and goes on, the second gets
                                 // true and stops. The flag is held by a shared pointer so that
                                 // copies of the callback see the same one.
                                 if (std::exchange(*handedOn, true)) {
                                     return;
                                 }
                                 platform::NavigationController *stack
                                     = form.navigationController();
                                 // Pops only while the form is on top, as otherwise another screen
                                 // would be taken off. The stack is asked of the form at this
                                 // moment, because the one it was pushed on may have changed
                                 // since.
                                 if (stack && stack->topViewController() == &form) {
                                     stack->popViewController(true);
                                 }
                                 if (onFinish) {
                                     onFinish(values);
                                 }
                             });
}

void SnippetDetailsViewController::editAction()
{
    if (!m_snippet) {
        return;
    }
    editSnippet(*this, *m_snippet, actionServices());
}

void SnippetDetailsViewController::deleteAction()
{
    if (!m_snippet) {
        return;
    }
    // The user may take any time to answer, so the screen is held weakly until then.
    QPointer<SnippetDetailsViewController> self(this);
    confirmDeleteSnippet(*this, *m_snippet, actionServices(), [self]() {
        if (self) {
            self->deleteSnippet();
        }
    });
}

void SnippetDetailsViewController::deleteSnippet()
{
    if (!m_snippet) {
        return;
    }
    // Deleting can make the store report the change at once, which runs storeChanged() and closes
    // the screen inside this call. The closeScreen() after the block then finds m_closed set and
    // does nothing; if no report came, it does the closing.
    try {
        m_services.snippetsRepository.deleteSnippets({m_snippet->id});
    } catch (...) {
        // The screen and the snippet stay.
        reportSnippetDeleteFailure(this, std::current_exception(), &m_services.alertService,
                                   AppLogger::database());
        return;
    }
    // The store's own changeset may have taken the screen away already; it goes once.
    closeScreen();
}

// Looks the snippet up by id in the whole list and ignores what the changeset says, so a change to
// another snippet refreshes this screen too. A closed screen stays out of it: configuring it again
// would clear m_closed.
void SnippetDetailsViewController::storeChanged()
{
    if (!m_snippet || m_closed) {
        return;
    }
    const std::vector<SnippetEntity> &all = m_services.snippetsRepository.allSnippets();
    const QString id = m_snippet->id;
    const auto found = std::find_if(all.cbegin(), all.cend(),
                                    [&id](const SnippetEntity &each) { return each.id == id; });
    if (found == all.cend()) {
        // Its actions would act on a record that is gone, and an edit would lose the user's work.
        closeScreen();
        return;
    }
    configure(*found);
}

// Takes this screen and the ones above it off the stack, then tells listeners which snippet it
// showed. With a stack of list, details and editor, the index is 1 and the list alone remains. At
// index 0, or outside the stack, the screen stays where it is and the signal is all that happens.
void SnippetDetailsViewController::closeScreen()
{
    if (m_closed) {
        return;
    }
    // Set before the stack changes and the signal goes out, so that a call coming back from either
    // returns at once.
    m_closed = true;
    const QString id = m_snippet ? m_snippet->id : QString();
    platform::NavigationController *navigation = navigationController();
    if (navigation) {
        const QList<platform::ViewController *> stack = navigation->viewControllers();
        const qsizetype index = stack.indexOf(this);
        if (index > 0) {
            navigation->setViewControllers(stack.mid(0, index), true);
        }
    }
    emit snippetRemoved(id);
}

void SnippetDetailsViewController::shareAction()
{
    showShareMenu();
}

// Runs one event loop turn after the menu's answer, so the snippet is checked again here.
void SnippetDetailsViewController::collaborateAction()
{
    if (!m_snippet) {
        return;
    }
    collaborate(*this, *m_snippet, actionServices());
}

// Shows the share menu and carries out the answer in a coroutine. The entries list ties the two
// together: the result is an index into it. Without a shared link, copy is 1 and cancel is 4; with
// one, delete link takes 4 and cancel moves to 5.
void SnippetDetailsViewController::showShareMenu()
{
    logEvent(AnalyticsEvent::showShareMenu);
    enum class Entry { collaborate, copy, copyDeepLink, shareViaLink, deleteLink, cancel };
    std::vector<Entry> entries {Entry::collaborate, Entry::copy, Entry::copyDeepLink,
                                Entry::shareViaLink};
    // Deleting the link is offered only when the settings list this snippet's id among the shared
    // ones.
    if (m_snippet && m_services.settingsRepository.sharedSnippets().count(m_snippet->id) > 0) {
        entries.push_back(Entry::deleteLink);
    }
    entries.push_back(Entry::cancel);

    auto *sheet
        = new platform::AlertController(QString(), LocalizedStrings::common::whatWouldYouLikeToDo(),
                                        platform::AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("shareMenu"));
    // Every entry has to add exactly one action, in the order of the list, or the answer would
    // pick the wrong entry.
    for (Entry entry : entries) {
        switch (entry) {
        case Entry::collaborate:
            sheet->addAction(LocalizedStrings::collaboration::actionSheet::collaborate());
            break;
        case Entry::copy:
            sheet->addAction(LocalizedStrings::snippetDetails::copyToClipboard());
            break;
        case Entry::copyDeepLink:
            sheet->addAction(LocalizedStrings::snippetDetails::shareSheet::copyDeeplink());
            break;
        case Entry::shareViaLink:
            sheet->addAction(LocalizedStrings::snippetDetails::shareSheet::shareViaLink());
            break;
        case Entry::deleteLink:
            sheet->addAction(LocalizedStrings::snippetDetails::shareSheet::deleteLink(),
                             platform::AlertController::ActionStyle::Destructive);
            break;
        case Entry::cancel:
            sheet->addAction(LocalizedStrings::common::cancel(),
                             platform::AlertController::ActionStyle::Cancel);
            break;
        }
    }
    // A sheet that was not presented gives no answer and is deleted here.
    if (!present(sheet, true)) {
        delete sheet;
        return;
    }
    QPointer<SnippetDetailsViewController> self(this);
    // Has no captures: a coroutine's parameters are copied into its frame, while captures stay in
    // the lambda object, which is gone once showShareMenu() returns and the coroutine is still
    // waiting.
    auto answered = [](QPointer<SnippetDetailsViewController> self, std::vector<Entry> entries,
                       platform::Completion<platform::AlertController::Result> completion)
        -> QCoro::Task<void> {
        const platform::AlertController::Result result = co_await completion;
        // The screen may have gone while the menu was open. An index outside the list means that
        // no entry was chosen.
        if (!self || !self->m_snippet || result.index < 0 || result.index >= int(entries.size())) {
            co_return;
        }
        // A copy, because the share calls below can suspend, and a store change in the meantime
        // replaces m_snippet.
        const SnippetEntity snippet = *self->m_snippet;
        switch (entries[size_t(result.index)]) {
        case Entry::collaborate:
            // On the next turn, so that the sheet is gone first.
            QTimer::singleShot(0, self.data(), [self]() {
                if (self) {
                    self->collaborateAction();
                }
            });
            break;
        case Entry::copy:
            self->copyTemplate();
            break;
        case Entry::copyDeepLink:
            self->m_services.shareService.copyDeepLink(snippet);
            break;
        case Entry::shareViaLink:
            // The screen may be gone when this resumes, so nothing after it touches `self`.
            co_await self->m_services.shareService.shareSnippet(snippet);
            break;
        case Entry::deleteLink:
            co_await self->m_services.shareService.unshareSnippet(snippet);
            break;
        case Entry::cancel:
            break;
        }
    };
    // The task is not awaited; it runs up to the menu's completion and goes on by itself when the
    // answer comes.
    answered(self, std::move(entries), sheet->completion());
}

// The toolbar belongs to the navigation stack and is shared by its screens, so this one shows it
// on arrival. willAppearAgain() also comes through here, which brings up the toolbar of the new
// stack after the screen has moved.
void SnippetDetailsViewController::viewWillAppear(bool animated)
{
    SnippetDetailsScreen::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setToolbarHidden(false);
    }
}

void SnippetDetailsViewController::viewWillDisappear(bool animated)
{
    SnippetDetailsScreen::viewWillDisappear(animated);
    // Screens below and above this one have no toolbar.
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setToolbarHidden(true);
    }
}

} // namespace quillary
