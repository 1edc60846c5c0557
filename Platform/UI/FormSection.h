#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace platform {

// One group of form rows on a rounded card, with an optional header above and footer below.
class FormSection : public QWidget
{
    Q_OBJECT
public:
    explicit FormSection(const QString &header = QString(), const QString &footer = QString(),
                         QWidget *parent = nullptr);

    // Takes ownership; rows are separated by hairlines.
    QWidget *addRow(QWidget *row);
    // Hides or shows a row of this section with the hairlines around it, so the shown rows stay
    // separated by one hairline each.
    void setRowHidden(QWidget *row, bool hidden);
    int visibleRowCount() const;
    void setHeader(const QString &header);
    void setFooter(const QString &footer);
    QString header() const;
    QString footer() const;

private:
    QLabel *m_header = nullptr;
    QLabel *m_footer = nullptr;
    QFrame *m_card = nullptr;
    QVBoxLayout *m_rows = nullptr;
    // Each row with the hairline above it (none for the first).
    struct Entry
    {
        QWidget *row;
        QFrame *separator;
        bool hidden;
    };
    QList<Entry> m_entries;

    void updateSeparators();
};

} // namespace platform
