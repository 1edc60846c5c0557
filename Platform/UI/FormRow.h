#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace platform {

// The row every form control sits in: a title on the left, the control on the right.
class FormRow : public QWidget
{
    Q_OBJECT
public:
    explicit FormRow(const QString &title, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);

protected:
    // Adds the control, stretched when it should fill the row.
    void addControl(QWidget *control, bool stretch);

private:
    QLabel *m_title = nullptr;
    QHBoxLayout *m_layout = nullptr;
};

} // namespace platform
