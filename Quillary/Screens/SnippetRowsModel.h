#pragma once

#include "Quillary/Store/SnippetEntity.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <chrono>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QListView;

namespace quillary {

class SettingsRepositoryProtocol;
class SnippetShareStateProtocol;

class SnippetTableViewCell;

// The rows of a snippet list. Nothing is made per row ahead of time: the view asks for the rows
// it paints, so a list of a hundred thousand snippets is set in one step. A row's value (under
// platform::ListView::valueRole) is the snippet's id.
class SnippetRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit SnippetRowsModel(QObject *parent = nullptr);

    using Library = std::shared_ptr<const std::vector<SnippetEntity>>;

    // The rows are the snippets, in their order.
    void setSnippets(std::vector<SnippetEntity> snippets);
    // The rows are the library's snippets at the positions, in that order; the library is shared,
    // so narrowing it again copies no snippet.
    void setRows(Library library, std::vector<int> positions);
    std::vector<SnippetEntity> snippets() const;
    const Library &library() const { return m_library; }
    const std::vector<int> &positions() const { return m_positions; }
    const SnippetEntity *snippetAt(int row) const;
    // The row of the snippet with the id; -1 when it is not listed.
    int rowOf(const QString &snippetId) const;
    void removeSnippetAt(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Library m_library;
    std::vector<int> m_positions;
};

// Paints each visible row with one SnippetTableViewCell, configured for that row as it is drawn,
// with the second line and the shared state asked for at that moment.
class SnippetRowDelegate : public QStyledItemDelegate
{
public:
    using SubtitleProvider = std::function<std::optional<QString>(const SnippetEntity &)>;
    using SharedTest = std::function<bool(const SnippetEntity &)>;

    SnippetRowDelegate(const SnippetRowsModel &model, SubtitleProvider subtitle, SharedTest shared,
                       QObject *parent = nullptr);
    ~SnippetRowDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Configures the cell for the row at the width, as painting does.
    SnippetTableViewCell &configuredCell(int row, int width) const;
    SnippetTableViewCell &cell() const { return *m_cell; }

private:
    const SnippetRowsModel &m_model;
    SubtitleProvider m_subtitle;
    SharedTest m_shared;
    std::unique_ptr<SnippetTableViewCell> m_cell;
};

// The delegate of the app's snippet lists: the subtitle the settings choose, the shared mark from
// the share state (none without one).
SnippetRowDelegate *makeLibraryRowDelegate(const SnippetRowsModel &model,
                                           const SettingsRepositoryProtocol &settings,
                                           SnippetShareStateProtocol *shareState, QObject *parent);

// A picture of the row, put where the row is and faded out over the duration, so that a row
// removed from the model at once still goes away gently. Nothing for a row out of sight.
void fadeOutRow(QListView *view, const QModelIndex &index, std::chrono::milliseconds duration);

} // namespace quillary
