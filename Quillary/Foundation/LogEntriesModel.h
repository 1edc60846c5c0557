/*
 * A flat list model that owns its log entries and is refilled as a whole.
 */
#pragma once

#include "Quillary/Foundation/LogEntry.h"

#include <QAbstractListModel>

#include <vector>

namespace quillary {

// The rows of the debug logs list.
class LogEntriesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setEntries(std::vector<LogEntry> entries);
    // Null when the row is out of range. The pointer leads into m_entries and must not be kept
    // past the next setEntries.
    const LogEntry *entryAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<LogEntry> m_entries;
};

} // namespace quillary
