/*
 * Shows sections of rows, or an outside model, in one QListView and reports clicks and actions by
 * the row's value. setSections() and setRowWidgetFactory() run rebuild(), which flattens headers,
 * rows and footers into items whose roles RowDelegate reads back to measure and paint. After
 * setRowModel(), rowCount() and valueAt() read the outside model instead. Headers and footers take
 * up model rows too, so valueAt() turns a row number into a value before a signal, menu or hover
 * button uses it. m_hoverRow tells which row the hover buttons were built for.
 */
#include "Platform/UI/ListView.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/Layouts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

namespace {

enum Role {
    KindRole = Qt::UserRole + 1,
    ValueRole,
    SubtitleRole,
    ImageRole,
    CheckedRole,
    IconRole,
    ImageSizeRole,
    SecondaryImageRole,
};
// valueAt() asks an outside row model for this same role, so a role inserted before ValueRole
// would shift it away from the public number; the build stops instead.
static_assert(ValueRole == ListView::valueRole);
// Missing data reads as 0, which is HeaderKind, so rebuild() sets the kind on rows and footers as
// well as headers.
enum Kind { HeaderKind, RowKind, FooterKind };

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 8;

// Draws headers, footers and default rows; rows with a widget of their own are left to it.
class RowDelegate : public QStyledItemDelegate
{
public:
    // Takes pointers to the list's flags instead of copies, so a changed flag shows at the next
    // paint without telling the delegate.
    RowDelegate(const bool *checkmarks, const bool *selectionCircles, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_checkmarks(checkmarks)
        , m_selectionCircles(selectionCircles)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        const int kind = index.data(KindRole).toInt();
        const QRect box = option.rect.adjusted(horizontalPadding, verticalPadding,
                                               -horizontalPadding, -verticalPadding);
        if (kind != RowKind) {
            QFont font = option.font;
            font.setPointSizeF(font.pointSizeF() * 0.85);
            painter->setFont(font);
            painter->setPen(Colors::named(Colors::SecondaryLabel));
            const QString text
                = kind == HeaderKind ? index.data().toString().toUpper() : index.data().toString();
            painter->drawText(box, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, text);
            painter->restore();
            return;
        }
        // Selection wins over hover, so a selected row keeps its tint under the mouse.
        if (option.state & QStyle::State_Selected) {
            QColor highlight = Colors::named(Colors::Tint);
            highlight.setAlphaF(0.15f);
            painter->fillRect(option.rect, highlight);
        } else if (option.state & QStyle::State_MouseOver) {
            QColor hover = Colors::named(Colors::SecondarySystemBackground);
            painter->fillRect(option.rect, hover);
        }
        // Starts as the whole padded box and shrinks as other parts claim room: a 20 pixel image
        // moves the left edge by 30, and the checkmark column moves the right edge by 26.
        QRect text = box;
        if (*m_selectionCircles) {
            ListView::paintSelectionMark(painter, box, index.data(CheckedRole).toBool());
            text.setLeft(text.left() + 34);
        }
        const QString image = index.data(ImageRole).toString();
        const QIcon icon = index.data(IconRole).value<QIcon>();
        if (!image.isEmpty() || !icon.isNull()) {
            const int side = imageSide(index);
            const QRect frame(box.x(), box.y() + (box.height() - side) / 2, side, side);
            if (!icon.isNull()) {
                icon.paint(painter, frame);
            } else {
                const Colors::Name tint = index.data(SecondaryImageRole).toBool()
                    ? Colors::SecondaryLabel
                    : Colors::Tint;
                Icons::named(image, Colors::named(tint)).paint(painter, frame);
            }
            text.setLeft(text.left() + side + 10);
        }
        if (*m_checkmarks && index.data(CheckedRole).toBool()) {
            Icons::named(QStringLiteral("checkmark"), Colors::named(Colors::Tint))
                .paint(painter, QRect(box.right() - 18, box.y() + (box.height() - 18) / 2, 18, 18));
        }
        // Room is kept on unchecked rows too, so a title does not wrap differently when its row
        // gets checked.
        if (*m_checkmarks) {
            text.setRight(text.right() - 26);
        }
        painter->setPen(Colors::named(Colors::Label));
        const QFontMetrics metrics(option.font);
        const QString subtitle = index.data(SubtitleRole).toString();
        // Measured with the same width and wrapping as the title is drawn with, because its height
        // decides where the subtitle starts.
        const QRect titleRect
            = metrics.boundingRect(text, Qt::TextWordWrap, index.data().toString());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          index.data().toString());
        if (!subtitle.isEmpty()) {
            painter->setPen(Colors::named(Colors::SecondaryLabel));
            painter->drawText(text.adjusted(0, titleRect.height() + 2, 0, 0),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A row drawn by a widget of its own is as tall as the widget asks.
        const QVariant widgetSize = index.data(Qt::SizeHintRole);
        if (widgetSize.isValid()) {
            return {option.rect.width(), widgetSize.toSize().height()};
        }
        // Narrower than the painted text by a scroll bar's width: a line that wraps there must get
        // its height, and a spare line is better than rows over each other.
        const int width = qMax(60, option.rect.width() - 2 * horizontalPadding - 56 - 20);
        const QFontMetrics metrics(option.font);
        // Only the width limits the text; the height is large enough for the result to be what the
        // wrapped lines need. A row 400 wide measures its text at 400 - 32 - 56 - 20 = 292.
        const QRect bounds(0, 0, width, 100000);
        int height
            = metrics.boundingRect(bounds, Qt::TextWordWrap, index.data().toString()).height();
        const QString subtitle = index.data(SubtitleRole).toString();
        if (!subtitle.isEmpty()) {
            height += 2 + metrics.boundingRect(bounds, Qt::TextWordWrap, subtitle).height();
        }
        // Headers are drawn at the bottom of their box, so the extra height becomes space above
        // them.
        if (index.data(KindRole).toInt() == HeaderKind) {
            height += 12;
        }
        if (!index.data(ImageRole).toString().isEmpty() || !index.data(IconRole).isNull()) {
            height = qMax(height, imageSide(index));
        }
        // One text line is the least, even for an empty title. A title 16 high with a subtitle of
        // 14 gives 16 + 2 + 14 = 32, and 48 with the padding.
        return {option.rect.width(), qMax(height, metrics.height()) + 2 * verticalPadding};
    }

private:
    static int imageSide(const QModelIndex &index)
    {
        const int side = index.data(ImageSizeRole).toInt();
        // A row that sets no image size, or zero, gets 20.
        return side > 0 ? side : 20;
    }

    const bool *m_checkmarks;
    const bool *m_selectionCircles;
};

} // namespace

void ListView::paintSelectionMark(QPainter *painter, const QRect &box, bool checked)
{
    const QRectF circle(box.x() + 1, box.y() + (box.height() - 22) / 2.0, 22, 22);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (checked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Colors::named(Colors::Tint));
        painter->drawEllipse(circle);
        Icons::named(QStringLiteral("checkmark"), Qt::white)
            .paint(painter, circle.adjusted(5, 5, -5, -5).toRect());
    } else {
        painter->setPen(QPen(Colors::named(Colors::SystemGray), 1.5));
        painter->setBrush(Qt::NoBrush);
        // Drawn half the pen's width further in, so the outline stays within the same 22 pixel
        // circle that a checked mark fills.
        painter->drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    painter->restore();
}

ListView::ListView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new QStandardItemModel(this);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("listView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new RowDelegate(&m_checkmarks, &m_selectionCircles, m_view));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setResizeMode(QListView::Adjust);
    // Without tracking, the viewport gets move events only while a button is held, and the hover
    // buttons would not follow the mouse.
    m_view->setMouseTracking(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events go to the viewport and not to the view itself, so the filter has to sit there.
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view);
    connect(m_view, &QListView::customContextMenuRequested, this, &ListView::showContextMenu);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) {
        const QVariant value = valueAt(index.row());
        // Clicks on headers and footers end here, as they have no value.
        if (value.isValid()) {
            emit rowActivated(value);
        }
    });

    m_emptyState = new QLabel(m_view);
    m_emptyState->setObjectName(QStringLiteral("emptyState"));
    m_emptyState->setAlignment(Qt::AlignCenter);
    m_emptyState->setWordWrap(true);
    // The label lies over the view, and mouse events must reach the view through it.
    m_emptyState->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyState->hide();

    // A child of the viewport, so that visualRect() gives positions it can use directly.
    m_hoverActions = new QWidget(m_view->viewport());
    m_hoverActions->setObjectName(QStringLiteral("rowHoverActions"));
    new QHBoxLayout(m_hoverActions);
    m_hoverActions->layout()->setContentsMargins(0, 0, 8, 0);
    m_hoverActions->layout()->setSpacing(2);
    m_hoverActions->hide();
}

void ListView::setSections(const QList<Section> &sections)
{
    m_sections = sections;
    rebuild();
}

void ListView::setEmptyStateText(const QString &text)
{
    m_emptyState->setText(text);
    m_emptyState->setStyleSheet(
        QStringLiteral("color: %1;").arg(Colors::css(Colors::named(Colors::SecondaryLabel))));
    updateEmptyState();
}

void ListView::setRowWidgetFactory(RowWidgetFactory factory)
{
    m_rowWidgets = std::move(factory);
    rebuild();
}

void ListView::setShowsCheckmarks(bool shows)
{
    m_checkmarks = shows;
    // A repaint is enough, since the delegate's size hint does not depend on this flag.
    m_view->viewport()->update();
}

void ListView::setShowsSelectionCircles(bool shows)
{
    m_selectionCircles = shows;
    m_view->viewport()->update();
}

void ListView::setRowModel(QAbstractItemModel *model, QAbstractItemDelegate *delegate)
{
    // From here on the outside model is the source of rows. The view takes ownership of neither
    // the model nor the delegate, so both must stay alive while they are in use here.
    m_rowModel = model;
    m_sections.clear();
    m_model->clear();
    m_hoverActions->hide();
    m_hoverRow = -1;
    m_view->setModel(model);
    m_view->setItemDelegate(delegate);
    // A changed list moves the rows under the hover buttons.
    const auto changed = [this]() {
        m_hoverActions->hide();
        m_hoverRow = -1;
        updateEmptyState();
    };
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    updateEmptyState();
}

int ListView::rowCount() const
{
    if (m_rowModel) {
        return m_rowModel->rowCount();
    }
    int count = 0;
    for (const Section &section : m_sections) {
        // Headers and footers are not counted, so a list that has only those is still empty.
        count += section.rows.size();
    }
    return count;
}

void ListView::rebuild()
{
    m_hoverActions->hide();
    // Forgetting the row matters as much as hiding the buttons: showHoverActions() returns early
    // for an unchanged row number, even if that row now holds something else.
    m_hoverRow = -1;
    m_model->clear();
    for (const Section &section : m_sections) {
        if (!section.header.isEmpty()) {
            auto *header = new QStandardItem(section.header);
            header->setData(HeaderKind, KindRole);
            header->setFlags(Qt::ItemIsEnabled);
            m_model->appendRow(header);
        }
        for (const Row &row : section.rows) {
            auto *item = new QStandardItem(row.title);
            item->setData(RowKind, KindRole);
            item->setData(row.value, ValueRole);
            item->setData(row.subtitle, SubtitleRole);
            item->setData(row.imageName, ImageRole);
            // A null image is not stored, because sizeHint() looks only at whether the role has
            // data and would make room for it.
            if (!row.image.isNull()) {
                item->setData(row.image, IconRole);
            }
            item->setData(row.imageSize, ImageSizeRole);
            item->setData(row.secondaryImage, SecondaryImageRole);
            item->setData(row.checked, CheckedRole);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_model->appendRow(item);
            if (m_rowWidgets) {
                // The item must already be in the model, as its index is invalid before that.
                // Clearing the text keeps the delegate from painting the title beneath the widget,
                // and the size hint gives the row the widget's height. A factory that returns null
                // leaves the row to the delegate.
                if (QWidget *widget = m_rowWidgets(row, m_view)) {
                    item->setText(QString());
                    item->setSizeHint(widget->sizeHint());
                    m_view->setIndexWidget(item->index(), widget);
                }
            }
        }
        if (!section.footer.isEmpty()) {
            auto *footer = new QStandardItem(section.footer);
            footer->setData(FooterKind, KindRole);
            footer->setFlags(Qt::ItemIsEnabled);
            m_model->appendRow(footer);
        }
    }
    updateEmptyState();
}

QVariant ListView::valueAt(int modelRow) const
{
    if (m_rowModel) {
        return m_rowModel->index(modelRow, 0).data(ValueRole);
    }
    const QModelIndex index = m_model->index(modelRow, 0);
    // Over blank space indexAt() gives row -1, which makes an invalid index here; callers only
    // need to test the returned value with isValid().
    if (!index.isValid() || index.data(KindRole).toInt() != RowKind) {
        return {};
    }
    return index.data(ValueRole);
}

int ListView::modelRowOf(const QVariant &value) const
{
    const QAbstractItemModel *model = m_view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Headers and footers are skipped as invalid, and of rows with equal values the first one
        // wins.
        if (valueAt(row).isValid() && valueAt(row) == value) {
            return row;
        }
    }
    return -1;
}

QList<ListView::RowAction> ListView::actionsFor(const QVariant &value) const
{
    return m_actions && value.isValid() ? m_actions(value) : QList<RowAction>();
}

void ListView::triggerAction(const QVariant &value, int actionIndex)
{
    // The actions are asked for again at the moment of the click, so the index is checked against
    // the current list. The local copy also keeps the handler alive if it rebuilds this list while
    // running.
    const QList<RowAction> actions = actionsFor(value);
    if (actionIndex >= 0 && actionIndex < actions.size() && actions.at(actionIndex).handler) {
        actions.at(actionIndex).handler(value);
    }
}

void ListView::showContextMenu(const QPoint &position)
{
    const QVariant value = valueAt(m_view->indexAt(position).row());
    const QList<RowAction> actions = actionsFor(value);
    if (actions.isEmpty()) {
        return;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowActionsMenu"));
    // popup() returns while the menu is still open, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < actions.size(); ++i) {
        const RowAction &action = actions.at(i);
        const QColor color = action.tint.isValid()
            ? action.tint
            : Colors::named(action.destructive ? Colors::SystemRed : Colors::Label);
        QAction *item = menu->addAction(Icons::named(action.imageName, color), action.title);
        item->setObjectName(QStringLiteral("rowAction%1").arg(i));
        // Captures the value and the index, not the action, which belongs to a list that is gone
        // by the time of the click.
        connect(item, &QAction::triggered, this, [this, value, i]() { triggerAction(value, i); });
    }
    menu->popup(m_view->viewport()->mapToGlobal(position));
}

void ListView::showHoverActions(int modelRow)
{
    // Moves within one row arrive in quick succession; rebuilding each time would replace the
    // button under the mouse before it could be clicked.
    if (modelRow == m_hoverRow) {
        return;
    }
    m_hoverRow = modelRow;
    QLayout *layout = m_hoverActions->layout();
    Layouts::clear(layout);
    const QVariant value = valueAt(modelRow);
    const QList<RowAction> actions = actionsFor(value);
    if (actions.isEmpty()) {
        m_hoverActions->hide();
        return;
    }
    for (int i = 0; i < actions.size(); ++i) {
        const RowAction &action = actions.at(i);
        auto *button = new QToolButton(m_hoverActions);
        button->setObjectName(QStringLiteral("hoverAction%1").arg(i));
        button->setAutoRaise(true);
        button->setToolTip(action.title);
        const QColor color = action.tint.isValid()
            ? action.tint
            : Colors::named(action.destructive ? Colors::SystemRed : Colors::Tint);
        if (!action.imageName.isEmpty()) {
            button->setIcon(Icons::named(action.imageName, color));
        } else {
            button->setText(action.title);
        }
        connect(button, &QToolButton::clicked, this,
                [this, value, i]() { triggerAction(value, i); });
        layout->addWidget(button);
    }
    const QRect rect = m_view->visualRect(m_view->model()->index(modelRow, 0));
    const QSize size = m_hoverActions->sizeHint();
    // Sits at the right end of the row, centred in height: a row 60 high with buttons 24 high puts
    // them 18 below its top.
    m_hoverActions->setGeometry(rect.right() - size.width(),
                                rect.y() + (rect.height() - size.height()) / 2, size.width(),
                                size.height());
    m_hoverActions->show();
    m_hoverActions->raise();
}

bool ListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
            showHoverActions(m_view->indexAt(position).row());
        } else if (event->type() == QEvent::Leave) {
            // Row -1 has no value and so no actions, which hides the buttons.
            showHoverActions(-1);
        }
    }
    // Passes the event on, so the view still does its own hovering and selecting.
    return QWidget::eventFilter(watched, event);
}

void ListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label is in no layout, so its place must follow the view by hand.
    m_emptyState->setGeometry(m_view->rect().adjusted(24, 24, -24, -24));
}

void ListView::updateEmptyState()
{
    // Needs both no rows and a text, so a list without an empty-state text stays blank.
    m_emptyState->setVisible(rowCount() == 0 && !m_emptyState->text().isEmpty());
    m_emptyState->setGeometry(m_view->rect().adjusted(24, 24, -24, -24));
}

} // namespace platform
