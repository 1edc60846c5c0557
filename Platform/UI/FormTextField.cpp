/*
 * Puts a frameless line edit into a form row and passes its text and change signal through.
 */
#include "Platform/UI/FormTextField.h"

#include <QLineEdit>

namespace platform {

FormTextField::FormTextField(const QString &title, const QString &placeholder, QWidget *parent)
    : FormRow(title, parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("formTextField"));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFrame(false);
    // The field is part of its card, in light and dark alike.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // Stretched, so the field takes the width the title leaves free.
    addControl(m_edit, true);
    // textChanged fires for setText() as well as for typing.
    connect(m_edit, &QLineEdit::textChanged, this, &FormTextField::textChanged);
}

QString FormTextField::text() const
{
    return m_edit->text();
}

void FormTextField::setText(const QString &text)
{
    m_edit->setText(text);
}

} // namespace platform
