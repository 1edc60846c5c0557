/*
 * A titled form row that edits a QDateTime and signals when it changes.
 */
#pragma once

#include "Platform/UI/FormRow.h"

#include <QDateTime>

class QDateTimeEdit;

namespace platform {

class FormDatePicker : public FormRow
{
    Q_OBJECT
public:
    enum class Mode { Date, Time, DateAndTime };

    FormDatePicker(const QString &title, Mode mode, QWidget *parent = nullptr);

    QDateTime dateTime() const;
    void setDateTime(const QDateTime &dateTime);
    // The editor is a child of this row and is destroyed with it.
    QDateTimeEdit *editor() const { return m_edit; }

signals:
    void dateTimeChanged(const QDateTime &dateTime);

private:
    QDateTimeEdit *m_edit = nullptr;
};

} // namespace platform
