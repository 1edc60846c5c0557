/*
 * Feeds log entries to a Qt list view, swapping the whole list inside a model reset and sending
 * row lookups through one bounds check.
 */
#include "Quillary/Foundation/LogEntriesModel.h"

#include "Quillary/Foundation/DebugLogExport.h"

namespace quillary {

void LogEntriesModel::setEntries(std::vector<LogEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

const LogEntry *LogEntriesModel::entryAt(int row) const
{
    // The sign is tested first, because -1, the row of an invalid index, would turn into a huge
    // number in the cast.
    if (row < 0 || static_cast<std::size_t>(row) >= m_entries.size()) {
        return nullptr;
    }
    return &m_entries[static_cast<std::size_t>(row)];
}

int LogEntriesModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant LogEntriesModel::data(const QModelIndex &index, int role) const
{
    const LogEntry *entry = entryAt(index.row());
    if (!entry) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return entry->message;
    }
    if (role == Qt::ToolTipRole) {
        return DebugLogExport::line(*entry);
    }
    return {};
}

} // namespace quillary
