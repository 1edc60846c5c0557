/*
 * Keeps a stack of controllers and a row of tab buttons in step through a single index, which is
 * at once the position in m_controllers, the position in m_hidden and the id of the button in
 * m_group. A click and a call from code both end in setSelectedIndex, which moves the appearance
 * from one child to the other and switches the stack. A new controller list, a changed hidden flag
 * and a new colour scheme each rebuild the bar from this state, so the buttons hold nothing that
 * must be saved. The children get life-cycle calls here just while this controller has itself
 * appeared; at other times they follow it through childrenForAppearance.
 */
#include "Platform/UI/TabBarController.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

namespace {

// Tab artwork is a template, as the bar's symbols are: its dark strokes take the tint and its
// light parts (fills that hide strokes behind them) become transparent.
QIcon templateIcon(const QIcon &artwork, const QColor &tint)
{
    // The icon may come back in another size than asked for, so the loops below take their bounds
    // from the image and not from this value.
    constexpr int side = 48;
    // Unpremultiplied ARGB lets a pixel take the plain tint and its own alpha independently, and
    // its 32-bit pixels are what the QRgb cast relies on.
    QImage image = artwork.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Darkness scales the existing alpha. Opaque black gives 255 * 255 / 255 = 255, opaque
            // white gives 0, and opaque mid-grey 128 gives 127.
            const int alpha = qAlpha(line[x]) * (255 - qGray(line[x])) / 255;
            line[x] = qRgba(tint.red(), tint.green(), tint.blue(), alpha);
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

TabBarController::TabBarController(QWidget *parent)
    : ViewController(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("tabStack"));
    layout->addWidget(m_stack, 1);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("tabBar"));
    new QHBoxLayout(m_bar);
    m_bar->layout()->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_bar);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // The signal comes from user clicks and not from setChecked, so the button check in
    // setSelectedIndex does not call back into it.
    connect(m_group, &QButtonGroup::idClicked, this, &TabBarController::setSelectedIndex);
    // Tint and separator colours are baked into the icons and the style sheet when the bar is
    // built, so a new scheme needs new buttons.
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &TabBarController::rebuildBar);
}

// Entries must not be null. A controller in both the old and the new list is kept, but its hidden
// flag is reset like the others.
void TabBarController::setViewControllers(const QList<ViewController *> &controllers)
{
    const bool visible = appearanceState() == AppearanceState::Appeared;
    ViewController *old = selectedViewController();
    // The old selection is told it disappeared while m_controllers and m_selected still lead to
    // it; both are reset below.
    if (old && visible) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    for (const auto &controller : m_controllers) {
        if (controller && !controllers.contains(controller)) {
            controller->deleteLater();
        }
    }
    m_controllers.clear();
    m_hidden.clear();
    for (ViewController *controller : controllers) {
        controller->setParentViewController(this);
        m_stack->addWidget(controller);
        m_controllers.append(controller);
        m_hidden.append(false);
    }
    // With -1 there is no old selection, so index 0 counts as a change even if tab 0 was selected
    // before, and no controller is sent off twice.
    m_selected = -1;
    rebuildBar();
    if (!controllers.isEmpty()) {
        setSelectedIndex(0);
    }
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> result;
    for (const auto &controller : m_controllers) {
        // A controller deleted elsewhere yields a null entry, which keeps list positions equal to
        // tab indexes.
        result.append(controller);
    }
    return result;
}

ViewController *TabBarController::selectedViewController() const
{
    return m_selected >= 0 && m_selected < m_controllers.size() ? m_controllers.at(m_selected)
                                                                : nullptr;
}

// Both children begin their transition before the stack switches and end it afterwards. The hidden
// flag is not consulted, so code can select a hidden tab.
void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_controllers.size() || index == m_selected
        || !m_controllers.at(index)) {
        return;
    }
    const bool visible = appearanceState() == AppearanceState::Appeared;
    ViewController *from = selectedViewController();
    ViewController *to = m_controllers.at(index);
    to->loadViewIfNeeded();
    if (visible) {
        if (from) {
            from->beginAppearanceTransition(false, false);
        }
        to->beginAppearanceTransition(true, false);
    }
    m_selected = index;
    m_stack->setCurrentWidget(to);
    // A click has already checked its button; a change from code has not.
    if (auto *button = m_group->button(index)) {
        button->setChecked(true);
    }
    if (visible) {
        if (from) {
            from->endAppearanceTransition();
        }
        to->endAppearanceTransition();
    }
    // Sent last, so listeners find the new selection in place and its transitions finished.
    emit selectedIndexChanged(index);
}

void TabBarController::setTabHidden(int index, bool hidden)
{
    if (index < 0 || index >= m_hidden.size()) {
        return;
    }
    m_hidden[index] = hidden;
    rebuildBar();
    // The search starts at tab 0, not at the neighbour. With tabs 0 to 2, tab 0 hidden and tab 1
    // selected, hiding tab 1 selects tab 2. If no tab is left visible, the selection stays.
    if (hidden && index == m_selected) {
        for (int i = 0; i < m_hidden.size(); ++i) {
            if (!m_hidden.at(i)) {
                setSelectedIndex(i);
                break;
            }
        }
    }
}

bool TabBarController::isTabHidden(int index) const
{
    return m_hidden.value(index, false);
}

void TabBarController::setTabBarHidden(bool hidden)
{
    m_bar->setVisible(!hidden);
}

QList<ViewController *> TabBarController::childrenForAppearance() const
{
    if (ViewController *selected = selectedViewController()) {
        return {selected};
    }
    return {};
}

void TabBarController::rebuildBar()
{
    // Old buttons leave the group at once because their ids are reused below. Deletion is
    // deferred, as a rebuild can be set off by a listener while a button is still delivering its
    // click.
    for (QAbstractButton *button : m_group->buttons()) {
        m_group->removeButton(button);
        button->hide();
        button->deleteLater();
    }
    m_bar->setStyleSheet(QStringLiteral("#tabBar { border-top: 1px solid %1; }")
                             .arg(Colors::css(Colors::named(Colors::Separator))));
    for (int i = 0; i < m_controllers.size(); ++i) {
        ViewController *controller = m_controllers.at(i);
        if (!controller) {
            continue;
        }
        auto *button = new QToolButton(m_bar);
        button->setObjectName(QStringLiteral("tab%1").arg(i));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setText(controller->tabTitle());
        // Artwork wins over a symbol name. With neither, the button has no icon and shows its text
        // alone.
        if (!controller->tabImage().isNull()) {
            button->setIcon(templateIcon(controller->tabImage(), Colors::named(Colors::Tint)));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        } else if (!controller->tabImageName().isEmpty()) {
            button->setIcon(Icons::named(controller->tabImageName(), Colors::named(Colors::Tint)));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        }
        button->setIconSize(QSize(22, 22));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        button->setChecked(i == m_selected);
        // A hidden tab still gets a button, so showing it again needs no renumbering, and the
        // layout gives it no space.
        button->setVisible(!m_hidden.value(i));
        m_group->addButton(button, i);
        m_bar->layout()->addWidget(button);
    }
}

} // namespace platform
