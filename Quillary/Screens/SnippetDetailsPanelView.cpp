/*
 * Builds a panel of icon and text rows for one snippet, with a tappable mark when the snippet is
 * shared. The constructor lays out the rows from the snippet it is given; the icon labels start
 * out blank, and applyColors() draws their pixmaps and sets the palettes, at the end of
 * construction and again on a scheme change. A tap on the mark starts a coroutine that asks the
 * sharing layer for its options and falls back to an error alert. That coroutine holds its own
 * copies of the snippet and the sharing functions, so it can outlast the panel.
 */
#include "Quillary/Screens/SnippetDetailsPanelView.h"

#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Screens/ElidedLabel.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/ViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quillary {

namespace {

// The marks are a little larger than a 12-wide column would hold, to match the text's size.
constexpr int iconSize = 14;

// The asset object is kept for the life of the program, but its color() is asked again on every
// applyColors() run, which lets the shade follow the scheme.
const ColorAsset &secondaryText()
{
    static const ColorAsset color(QStringLiteral("SecondaryText"));
    return color;
}

const ColorAsset &accent()
{
    static const ColorAsset color(QStringLiteral("Accent"));
    return color;
}

// The shared mark: the whole of it answers a click.
class SharedBadge : public QWidget
{
public:
    SharedBadge(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release, and the position is relative to the badge, so dragging off
        // before letting go cancels it: on a badge 80 wide, a release at x = 95 does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
};

// The column of rows has no spacing of its own, so topPadding is the whole gap above a row.
QHBoxLayout *row(QVBoxLayout *parent, int topPadding, Qt::Alignment alignment)
{
    auto *box = new QHBoxLayout();
    box->setContentsMargins(0, topPadding, 0, 0);
    box->setSpacing(8);
    box->setAlignment(alignment);
    parent->addLayout(box);
    return box;
}

// The sharing functions and the snippet are taken by value because the coroutine frame must own
// them while it is suspended; the panel they came from may be replaced meanwhile. A missing
// showSharingOptions ends in the same error as a share that was not found.
QCoro::Task<void> showSharingOptionsOrError(SnippetDetailsPanelView::Sharing sharing,
                                            SnippetEntity snippet, AlertServiceProtocol &alerts,
                                            QPointer<platform::ViewController> presenter)
{
    bool found = false;
    if (sharing.showSharingOptions) {
        found = co_await sharing.showSharingOptions(snippet);
    }
    if (found) {
        co_return;
    }
    const QString message = LocalizedStrings::collaboration::error::couldNotFindShare();
    AppLogger::cloud().error(message);
    co_await alerts.showErrorAlert(presenter, message, QString(), nullptr);
}

} // namespace

SnippetDetailsPanelView::SnippetDetailsPanelView(const SnippetEntity &snippet, Sharing sharing,
                                                 AlertServiceProtocol &alertService,
                                                 platform::ViewController *presenter,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_snippet(snippet)
    , m_sharing(std::move(sharing))
    , m_alertService(alertService)
    , m_presenter(presenter)
{
    setObjectName(QStringLiteral("snippetDetailsPanel"));
    // Set on the panel, the font reaches the labels by inheritance, so they need no font of their
    // own.
    QFont font = this->font();
    font.setPointSizeF(fontSize);
    setFont(font);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    QHBoxLayout *info = row(rows, 8, Qt::AlignLeft | Qt::AlignVCenter);
    info->addWidget(addIcon(QStringLiteral("folder")));
    // An absent collection and an empty one read the same: both show the text for all collections.
    // The keyword below follows the same rule with its "not set" text.
    const bool hasCollection = snippet.collection && !snippet.collection->isEmpty();
    info->addWidget(
        addText(QStringLiteral("panelCollection"),
                hasCollection ? *snippet.collection : LocalizedStrings::collections::all()));
    QLabel *key = addIcon(QStringLiteral("key"));
    // Four extra pixels on the left set the keyword apart from the collection. The width grows by
    // the same four, 14 + 4 = 18, so the pixmap keeps its full 14.
    key->setContentsMargins(4, 0, 0, 0);
    key->setFixedWidth(iconSize + 4);
    info->addWidget(key);
    const bool hasKeyword = snippet.keyword && !snippet.keyword->isEmpty();
    info->addWidget(
        addText(QStringLiteral("panelKeyword"),
                hasKeyword ? *snippet.keyword : LocalizedStrings::addSnippet::notSetItem()));
    // Decided once, during construction: a change in sharing shows when the screen builds its next
    // panel.
    if (showsSharedBadge()) {
        QPointer<SnippetDetailsPanelView> self(this);
        m_sharedBadge = new SharedBadge(
            [self]() {
                if (self) {
                    self->openSharingOptions();
                }
            },
            this);
        m_sharedBadge->setObjectName(QStringLiteral("sharedBadge"));
        auto *badge = new QHBoxLayout(m_sharedBadge);
        badge->setContentsMargins(4, 0, 0, 0);
        badge->setSpacing(4);
        auto *people = new QLabel(m_sharedBadge);
        // applyColors() finds this label by its object name to draw the icon, so the two strings
        // must stay equal.
        people->setObjectName(QStringLiteral("sharedBadgeIcon"));
        people->setFixedWidth(iconSize + 4);
        badge->addWidget(people);
        auto *label = new QLabel(LocalizedStrings::snippetDetails::shared(), m_sharedBadge);
        label->setObjectName(QStringLiteral("sharedBadgeText"));
        badge->addWidget(label);
        info->addWidget(m_sharedBadge);
    }
    info->addStretch();

    if (snippet.tags && !snippet.tags->isEmpty()) {
        QHBoxLayout *tags = row(rows, 8, Qt::AlignLeft | Qt::AlignVCenter);
        tags->addWidget(addIcon(QStringLiteral("tag")));
        tags->addWidget(
            addText(QStringLiteral("panelTags"), snippet.tags->join(QStringLiteral(", "))), 1);
    }

    if (snippet.snippetDescription) {
        QHBoxLayout *description = row(rows, 4, Qt::AlignLeft | Qt::AlignTop);
        QLabel *bubble = addIcon(QStringLiteral("text.bubble"));
        bubble->setContentsMargins(0, 6, 0, 0);
        bubble->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        description->addWidget(bubble, 0, Qt::AlignTop);
        ElidedLabel *text
            = addText(QStringLiteral("panelDescription"), *snippet.snippetDescription);
        text->setMaximumLines(2);
        text->setContentsMargins(0, 4, 0, 0);
        description->addWidget(text, 1, Qt::AlignTop);
    }

    // Has to come after the rows are built, since the icon labels have no pixmap until this runs.
    applyColors();
    // With the panel as context, the connection ends when the panel is deleted; the shared
    // Appearance object outlives the panels that come and go.
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            [this]() { applyColors(); });
}

bool SnippetDetailsPanelView::showsSharedBadge() const
{
    return m_sharing.isShared && m_sharing.isShared(m_snippet);
}

ElidedLabel *SnippetDetailsPanelView::addText(const QString &objectName, const QString &text)
{
    auto *label = new ElidedLabel(this);
    label->setObjectName(objectName);
    label->setText(text);
    return label;
}

// The object name doubles as the icon's name: applyColors() reads it back to choose the pixmap, so
// renaming a label changes what it draws.
QLabel *SnippetDetailsPanelView::addIcon(const QString &name)
{
    auto *icon = new QLabel(this);
    icon->setObjectName(name);
    icon->setFixedWidth(iconSize);
    icon->setAlignment(Qt::AlignCenter);
    m_icons.append(icon);
    return icon;
}

void SnippetDetailsPanelView::applyColors()
{
    const QColor text = secondaryText().color();
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, text);
    setPalette(palette);
    for (QLabel *icon : m_icons) {
        icon->setPixmap(platform::Icons::named(icon->objectName(), text)
                            .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
    }
    // The badge gets a palette of its own, because otherwise it would inherit the secondary text
    // colour just set on the panel.
    if (m_sharedBadge) {
        const QColor tint = accent().color();
        QPalette badge = m_sharedBadge->palette();
        badge.setColor(QPalette::WindowText, tint);
        m_sharedBadge->setPalette(badge);
        if (auto *people = m_sharedBadge->findChild<QLabel *>(QStringLiteral("sharedBadgeIcon"))) {
            people->setPixmap(platform::Icons::named(QStringLiteral("person.2"), tint)
                                  .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
        }
    }
}

void SnippetDetailsPanelView::openSharingOptions()
{
    // The returned task is not awaited: a QCoro task starts at once and runs on after its handle
    // is gone.
    showSharingOptionsOrError(m_sharing, m_snippet, m_alertService, m_presenter);
}

} // namespace quillary
