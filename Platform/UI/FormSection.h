#pragma once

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
    void setHeader(const QString &header);
    void setFooter(const QString &footer);
    QString header() const;
    QString footer() const;

private:
    QLabel *m_header = nullptr;
    QLabel *m_footer = nullptr;
    QFrame *m_card = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

} // namespace platform
