/*
 * Lays out a form row as a title label followed by whatever control a subclass passes to
 * addControl().
 */
#include "Platform/UI/FormRow.h"

#include <QHBoxLayout>
#include <QLabel>

namespace platform {

FormRow::FormRow(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(16, 8, 16, 8);
    m_layout->setSpacing(12);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("formRowTitle"));
    // A hidden label takes no width or spacing, so an untitled row starts with its control.
    m_title->setVisible(!title.isEmpty());
    m_layout->addWidget(m_title);
    setMinimumHeight(44);
}

QString FormRow::title() const
{
    return m_title->text();
}

void FormRow::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

void FormRow::addControl(QWidget *control, bool stretch)
{
    // The stretch takes up the spare width and pushes the control to the right edge.
    if (!stretch) {
        m_layout->addStretch(1);
    }
    m_layout->addWidget(control, stretch ? 1 : 0);
}

} // namespace platform
