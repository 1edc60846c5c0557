/*
 * A titled form row with a one-line text input that signals its changes.
 */
#pragma once

#include "Platform/UI/FormRow.h"

class QLineEdit;

namespace platform {

class FormTextField : public FormRow
{
    Q_OBJECT
public:
    FormTextField(const QString &title, const QString &placeholder, QWidget *parent = nullptr);

    // Gives access to the input itself; the row keeps ownership.
    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);

signals:
    void textChanged(const QString &text);

private:
    QLineEdit *m_edit = nullptr;
};

} // namespace platform
