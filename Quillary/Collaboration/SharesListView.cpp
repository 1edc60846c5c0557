/*
 * Shows the model's shares as tappable rows above a refresh button. Model changes and refresh()
 * both lead to rebuild(), which reads the share list and m_refreshing afresh and swaps in a whole
 * new form, so rows are not patched in place. A tapped share goes to the callback given at
 * construction.
 */
#include "Quillary/Collaboration/SharesListView.h"

#include "Quillary/Collaboration/CollaborationForm.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormView.h"
#include "Platform/UI/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace quillary {

namespace {

// Side of the row symbols, the refresh slot and the spinner, kept equal so that they overlay
// exactly and the titles line up.
constexpr int iconSide = 22;

// A form row that is a button in the primary text colour, with the icon slot on its left.
QPushButton *makeRowButton(const QString &title, QWidget *icon, const QString &objectName)
{
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; }"
                       "QPushButton:pressed { background: %1; }")
            .arg(platform::Colors::css(platform::Colors::named(platform::Colors::Separator))));
    // Icon and title are child widgets in a layout; the button's own text stays empty.
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    row->addWidget(icon);
    auto *label = new QLabel(title);
    label->setObjectName(objectName + QStringLiteral("Title"));
    label->setTextFormat(Qt::PlainText);
    // Lets a click on the title fall through to the button beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // In the primary text colour: the button's tint would otherwise reach the label.
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;")
            .arg(platform::Colors::css(platform::Colors::named(platform::Colors::Label))));
    row->addWidget(label, 1);
    // The button has no text of its own, so assistive tools get the title from here.
    button->setAccessibleName(title);
    return button;
}

QLabel *symbol(const QString &name, const QColor &color)
{
    auto *label = new QLabel;
    label->setFixedSize(iconSide, iconSide);
    label->setPixmap(platform::Icons::named(name, color).pixmap(iconSide, iconSide));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

SharesListView::SharesListView(std::shared_ptr<CollaborationMenuViewModel> viewModel,
                               std::function<void(platform::Share)> onShareSelected,
                               QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(std::move(viewModel))
    , m_onShareSelected(std::move(onShareSelected))
{
    setObjectName(QStringLiteral("sharesList"));
    setTitle(LocalizedStrings::collaboration::contextMenu::selectShare());
}

SharesListView::~SharesListView() = default;

void SharesListView::viewDidLoad()
{
    m_subscriptions.push_back(rebuildOnChanges(this, *m_viewModel, [this] { rebuild(); }));
}

void SharesListView::refresh()
{
    if (m_refreshing) {
        return;
    }
    // Set before rebuild() so that the new form already shows the spinner, and before the await so
    // that a second tap returns early.
    m_refreshing = true;
    rebuild();
    QPointer<SharesListView> guard(this);
    // The lambda captures nothing: its arguments are copied into the coroutine frame, whereas
    // captures would die with the temporary lambda while the coroutine is suspended. The model
    // pointer is held there too, so the model stays alive during the refresh even if the view goes
    // away.
    [](QPointer<SharesListView> guard,
       std::shared_ptr<CollaborationMenuViewModel> model) -> QCoro::Task<void> {
        co_await model->refreshSharesManually();
        if (guard) {
            guard->m_refreshing = false;
            // Needed even if the shares came back unchanged, to take the spinner away.
            guard->rebuild();
        }
    }(guard, m_viewModel);
}

void SharesListView::rebuild()
{
    auto *form = new platform::FormView;
    auto *list = new platform::FormSection;
    list->setObjectName(QStringLiteral("sharesListRows"));
    // Numbers the rows from 0 (shareRow0, shareRow1) and afterwards tells whether there were any.
    int index = 0;
    for (const CloudKitShare &entry : m_viewModel->shares.value()) {
        auto *row = makeRowButton(
            entry.title,
            symbol(QStringLiteral("folder"), platform::Colors::named(platform::Colors::Label)),
            QStringLiteral("shareRow%1").arg(index++));
        // A copy for the click handler, because entry is a reference that ends with the loop pass.
        const platform::Share share = entry.share;
        connect(row, &QPushButton::clicked, this, [this, share] {
            if (m_onShareSelected) {
                m_onShareSelected(share);
            }
        });
        list->addRow(row);
    }
    // With no shares the empty section is hidden and just the refresh button remains.
    list->setVisible(index > 0);
    form->addSection(list);

    auto *refreshSection = new platform::FormSection;
    auto *slot = new QWidget;
    slot->setFixedSize(iconSide, iconSide);
    // Applies to child widgets too, so taps on the arrow or the spinner reach the button.
    slot->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QColor orange = platform::Colors::named(platform::Colors::SystemOrange);
    // The arrow keeps its place while the spinner turns over it, so the title never moves.
    QLabel *arrow
        = symbol(QStringLiteral("arrow.clockwise"), m_refreshing ? Qt::transparent : orange);
    arrow->setObjectName(QStringLiteral("refreshSharesArrow"));
    arrow->setParent(slot);
    arrow->move(0, 0);
    if (m_refreshing) {
        auto *spinner = new platform::ActivityIndicator(slot);
        spinner->setObjectName(QStringLiteral("refreshSharesSpinner"));
        spinner->setColor(orange);
        spinner->setSide(iconSide);
        spinner->setGeometry(0, 0, iconSide, iconSide);
        spinner->startAnimating();
    }
    auto *refreshButton
        = makeRowButton(LocalizedStrings::collaboration::contextMenu::refreshShares(), slot,
                        QStringLiteral("refreshSharesButton"));
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    refreshSection->addRow(refreshButton);
    form->addSection(refreshSection);
    applyCollaborationBackground(form);
    replaceCollaborationForm(this, form);
}

} // namespace quillary
