#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QLabel;
class QListView;
class QPainter;
class QStandardItemModel;

namespace platform {

// A list of rows in sections with headers and footers, rows that size to their text, an
// empty-state text over an empty list, and row actions offered both as a context menu and as
// buttons that appear on the hovered row (where a touch screen would offer swipe actions).
class ListView : public QWidget
{
    Q_OBJECT
public:
    struct Row
    {
        QString title;
        QString subtitle;
        QString imageName;
        // Drawn as it is, in place of imageName's symbol, when it is set.
        QIcon image;
        // The side of the square the image is drawn in; 0: the kit's 20.
        int imageSize = 0;
        // The symbol in the secondary text colour instead of the tint.
        bool secondaryImage = false;
        // Handed back on activation and to the row actions.
        QVariant value;
        bool checked = false;
    };

    struct Section
    {
        QString header;
        QString footer;
        QList<Row> rows;
    };

    struct RowAction
    {
        QString title;
        QString imageName;
        bool destructive = false;
        std::function<void(const QVariant &value)> handler;
        // The hover button's and the menu icon's colour; invalid: red when destructive, else the
        // tint (the menu's label colour).
        QColor tint = QColor();
    };

    using ActionsProvider = std::function<QList<RowAction>(const QVariant &value)>;
    using RowWidgetFactory = std::function<QWidget *(const Row &row, QWidget *parent)>;

    explicit ListView(QWidget *parent = nullptr);

    // The role under which a model given to setRowModel() answers a row's value.
    static constexpr int valueRole = Qt::UserRole + 2;

    void setSections(const QList<Section> &sections);
    // Rows that a model of the caller's answers when they are painted, drawn by its delegate: for
    // lists too long to build row by row. Every model row is a row whose value is its data under
    // valueRole; sections, headers, footers and the row widget factory do not apply. The view
    // takes neither object over.
    void setRowModel(QAbstractItemModel *model, QAbstractItemDelegate *delegate);
    QList<Section> sections() const { return m_sections; }
    int rowCount() const;
    void setEmptyStateText(const QString &text);
    void setRowActionsProvider(ActionsProvider provider) { m_actions = std::move(provider); }
    // Rows drawn by a widget of their own instead of the default title and subtitle.
    void setRowWidgetFactory(RowWidgetFactory factory);
    void setShowsCheckmarks(bool shows);
    // Selection mode: every row shows a leading mark, filled for the checked ones.
    void setShowsSelectionCircles(bool shows);

    QListView *view() const { return m_view; }
    // The value of the row at a model row of view(), invalid for headers and footers.
    QVariant valueAt(int modelRow) const;
    int modelRowOf(const QVariant &value) const;
    QList<RowAction> actionsFor(const QVariant &value) const;
    // Runs the row action as the menu or a hover button does.
    void triggerAction(const QVariant &value, int actionIndex);

    // The leading mark of a row in selection mode, vertically centred in the box: a ring, filled
    // with a checkmark when chosen. For delegates of a caller's model that look like the kit's
    // rows.
    static void paintSelectionMark(QPainter *painter, const QRect &box, bool checked);

signals:
    void rowActivated(const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void showContextMenu(const QPoint &position);
    void showHoverActions(int modelRow);
    void updateEmptyState();

    QList<Section> m_sections;
    QListView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    QAbstractItemModel *m_rowModel = nullptr;
    QLabel *m_emptyState = nullptr;
    QWidget *m_hoverActions = nullptr;
    int m_hoverRow = -1;
    ActionsProvider m_actions;
    RowWidgetFactory m_rowWidgets;
    bool m_checkmarks = false;
    bool m_selectionCircles = false;
};

} // namespace platform
