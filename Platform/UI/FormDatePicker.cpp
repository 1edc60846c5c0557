/*
 * Puts a date and time editor into a form row and lets the mode decide which part of the value is
 * shown. The editor holds the value, so reads, writes and the change signal go through it.
 */
#include "Platform/UI/FormDatePicker.h"

#include <QDateTimeEdit>

namespace platform {

FormDatePicker::FormDatePicker(const QString &title, Mode mode, QWidget *parent)
    : FormRow(title, parent)
{
    m_edit = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    m_edit->setObjectName(QStringLiteral("formDatePicker"));
    // Formats are the default locale's short ones, and the calendar popup is on only where a date
    // is shown.
    switch (mode) {
    case Mode::Date:
        m_edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        m_edit->setCalendarPopup(true);
        break;
    case Mode::Time:
        m_edit->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
        break;
    case Mode::DateAndTime:
        m_edit->setDisplayFormat(QLocale().dateTimeFormat(QLocale::ShortFormat));
        m_edit->setCalendarPopup(true);
        break;
    }
    addControl(m_edit, false);
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &FormDatePicker::dateTimeChanged);
}

QDateTime FormDatePicker::dateTime() const
{
    return m_edit->dateTime();
}

void FormDatePicker::setDateTime(const QDateTime &dateTime)
{
    m_edit->setDateTime(dateTime);
}

} // namespace platform
