#pragma once

#include "Platform/UI/FormRow.h"

#include <QVariant>

class QComboBox;

namespace platform {

class FormPicker : public FormRow
{
    Q_OBJECT
public:
    explicit FormPicker(const QString &title, QWidget *parent = nullptr);

    void addOption(const QString &title, const QVariant &value);
    QVariant currentValue() const;
    // Ignored for a value that is not an option.
    void setCurrentValue(const QVariant &value);
    QComboBox *comboBox() const { return m_combo; }

signals:
    void valueChanged(const QVariant &value);

private:
    QComboBox *m_combo = nullptr;
};

} // namespace platform
