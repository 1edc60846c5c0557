#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quillary {

// One strings table ("key" = "value"; lines, C and C++ comments) as the app ships it, one file per
// language. The build-time generator and the run-time lookup read the same format with this class,
// so a file that builds is a file that loads.
class StringsTable
{
public:
    struct Entry
    {
        QString key;
        QString value;
    };

    // Parses UTF-8 text. On a syntax error, a duplicate key or invalid UTF-8 the result is empty
    // and `error` (when given) names the line and the fault.
    static std::optional<StringsTable> parse(const QByteArray &utf8, QString *error = nullptr);

    // Writes the entries back in the same format, one per line, in their order.
    static QByteArray serialize(const QList<Entry> &entries);

    std::optional<QString> value(const QString &key) const;
    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

} // namespace quillary
