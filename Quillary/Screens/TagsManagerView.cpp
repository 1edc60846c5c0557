/*
 * Lists tags with their marks, or an empty page with a button for the first tag, and serves both
 * picking tags for a snippet and managing the library's tags. Taps, row actions and the add
 * buttons call the view model and leave the rows alone. The rows change in showRows(), which runs
 * when the view model publishes its list. The mode decides how rows are drawn and what a tap on
 * one does, and finishSelection() is called once the screen has disappeared.
 */
#include "Quillary/Screens/TagsManagerView.h"

#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Screens/CheckListRows.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationItem.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillary {

namespace {

const ColorAsset &accentDark()
{
    static const ColorAsset color(QStringLiteral("AccentDark"));
    return color;
}

} // namespace

TagsManagerView::TagsManagerView(std::unique_ptr<TagsManagerViewModel> viewModel, QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(std::move(viewModel))
{
    // The pages, the list and the add button do not exist yet; viewDidLoad() makes them.
    setObjectName(QStringLiteral("tagsManagerView"));
}

TagsManagerView *TagsManagerView::makePicker(const QStringList &initialTags,
                                             TagsManagerMode::Completion completion,
                                             SnippetsRepositoryProtocol &snippetsRepository,
                                             TagsRepositoryProtocol &tagsRepository,
                                             AlertServiceProtocol &alertService)
{
    // No parent is passed, so whoever receives the picker has to take it over. The initial tags
    // are copied and the completion is moved into the mode, which the view model then holds for as
    // long as the picker lives.
    auto *picker = new TagsManagerView(std::make_unique<TagsManagerViewModel>(
        TagsManagerMode::selectTags(initialTags, std::move(completion)), nullptr,
        snippetsRepository, tagsRepository, alertService));
    // viewDidLoad() sets no title, so the picker gets its own here.
    picker->setTitle(LocalizedStrings::tags::title());
    return picker;
}

TagsManagerView::~TagsManagerView()
{
    // Stops showRows() from being called before the members and child widgets it uses are torn
    // down.
    m_subscriptions.clear();
}

void TagsManagerView::viewDidLoad()
{
    using platform::Colors;
    const bool selection = m_viewModel->mode().isSelection();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    m_emptyState = new QWidget(m_pages);
    m_emptyState->setObjectName(QStringLiteral("tagsEmptyState"));
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(16, 16, 16, 16);
    // This stretch and the equal one after the button centre the icon, text and button vertically.
    empty->addStretch(1);
    auto *icon = new QLabel(m_emptyState);
    icon->setObjectName(QStringLiteral("tagsEmptyIcon"));
    icon->setPixmap(
        platform::Icons::named(QStringLiteral("tag"), Colors::named(Colors::SecondaryLabel))
            .pixmap(40, 40));
    icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(icon);
    auto *text = new QLabel(LocalizedStrings::tags::manager::noTagsYet(), m_emptyState);
    text->setObjectName(QStringLiteral("tagsEmptyText"));
    QFont font = text->font();
    font.setPixelSize(16);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    text->setContentsMargins(16, 16, 16, 16);
    empty->addWidget(text);
    auto *addFirst = new QPushButton(LocalizedStrings::tags::addFirstTag(), m_emptyState);
    addFirst->setObjectName(QStringLiteral("addFirstTagButton"));
    addFirst->setFlat(true);
    addFirst->setCursor(Qt::PointingHandCursor);
    addFirst->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }")
                                .arg(Colors::css(Colors::named(Colors::Tint))));
    empty->addWidget(addFirst, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    connect(addFirst, &QPushButton::clicked, this, [this]() { m_viewModel->addTag(); });
    m_pages->addWidget(m_emptyState);

    m_list = new platform::ListView(m_pages);
    m_list->setObjectName(QStringLiteral("tagsList"));
    m_rows = new CheckListRowsModel(this);
    // The two flags are opposites: picking passes true and false, managing passes false and true.
    m_delegate = new CheckListRowDelegate({QStringLiteral("tag"), selection, !selection}, this);
    m_list->setRowModel(m_rows, m_delegate);
    // A tap acts through rowActivated and the mark comes from the row's own data, so the list
    // view's selection would only add a second, unrelated highlight.
    m_list->view()->setSelectionMode(QAbstractItemView::NoSelection);
    // Both actions capture their own copy of the tag and ignore the value they are called with, so
    // they stay tied to the row the provider was asked about. The provider is the same in both
    // modes, so tags can be deleted and renamed while picking too.
    m_list->setRowActionsProvider([this](const QVariant &value) {
        const QString tag = value.toString();
        QList<platform::ListView::RowAction> actions;
        actions.append({LocalizedStrings::common::delete_(), QStringLiteral("trash"), true,
                        [this, tag](const QVariant &) { m_viewModel->deleteTag(tag); }});
        platform::ListView::RowAction rename {
            LocalizedStrings::common::rename(), QStringLiteral("square.and.pencil"), false,
            [this, tag](const QVariant &) { m_viewModel->renameTag(tag); }};
        // The colour is read each time the actions are built, not once when the screen loads.
        rename.tint = accentDark().color();
        actions.append(rename);
        return actions;
    });
    connect(m_list, &platform::ListView::rowActivated, this, &TagsManagerView::rowActivated);
    m_pages->addWidget(m_list);

    m_addButton = new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Add, [this]() { m_viewModel->addTag(); }, this);
    m_addButton->setObjectName(QStringLiteral("addTagButton"));
    navigationItem()->setRightItems({m_addButton});

    // Comes last because showRows() uses the row model, the pages and the add button; a list
    // delivered before they were made would meet null pointers.
    m_subscriptions.push_back(m_viewModel->allTagsWrapped().sink(
        [this](const std::vector<TagCheckboxEntry> &rows) { showRows(rows); }));
}

void TagsManagerView::showRows(const std::vector<TagCheckboxEntry> &rows)
{
    std::vector<CheckListRowsModel::Row> shown;
    shown.reserve(rows.size());
    for (const TagCheckboxEntry &row : rows) {
        // The tag fills the first two fields, so an entry "work" that is selected becomes "work",
        // "work", true. rowActivated() and the row actions get the tag back by turning the row's
        // value into a string.
        shown.push_back({row.tag, row.tag, row.isSelected});
    }
    m_rows->setRows(std::move(shown));
    // Taken from the incoming rows, since the converted ones have been moved into the model.
    // Deleting the last tag therefore brings back the empty page, and adding a first one returns
    // to the list.
    const bool empty = rows.empty();
    m_pages->setCurrentWidget(empty ? m_emptyState : static_cast<QWidget *>(m_list));
    // The empty state has its own button for the first tag.
    m_addButton->setHidden(empty);
}

void TagsManagerView::rowActivated(const QVariant &value)
{
    // Picking toggles the tag and stays on the screen; managing asks for the tag's snippets. The
    // check mark is not touched here and follows with the next list from the view model.
    if (m_viewModel->mode().isSelection()) {
        m_viewModel->toggleTag(value.toString());
    } else {
        m_viewModel->showSnippets(value.toString());
    }
}

void TagsManagerView::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
    // The screen has no button of its own for confirming a choice, so going away is what ends the
    // selection. The mode is not tested here: the call is made when managing as well.
    m_viewModel->finishSelection();
}

} // namespace quillary
