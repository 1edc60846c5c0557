/*
 * Puts a combo box into a form row and trades in option values instead of indexes, keeping the
 * value of an option as its item data.
 */
#include "Platform/UI/FormPicker.h"

#include <QComboBox>

namespace platform {

FormPicker::FormPicker(const QString &title, QWidget *parent)
    : FormRow(title, parent)
{
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("formPicker"));
    addControl(m_combo, false);
    connect(m_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { emit valueChanged(m_combo->itemData(index)); });
}

void FormPicker::addOption(const QString &title, const QVariant &value)
{
    // The first option added becomes current by itself, which already emits valueChanged.
    m_combo->addItem(title, value);
}

QVariant FormPicker::currentValue() const
{
    return m_combo->currentData();
}

void FormPicker::setCurrentValue(const QVariant &value)
{
    const int index = m_combo->findData(value);
    if (index >= 0) {
        m_combo->setCurrentIndex(index);
    }
}

} // namespace platform
