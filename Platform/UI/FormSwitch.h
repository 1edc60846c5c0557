#pragma once

#include "Platform/UI/FormRow.h"

class QAbstractButton;

namespace platform {

// A titled on/off switch, drawn as a sliding toggle.
class FormSwitch : public FormRow
{
    Q_OBJECT
public:
    explicit FormSwitch(const QString &title, QWidget *parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    QAbstractButton *toggle() const { return m_toggle; }

signals:
    void toggled(bool on);

private:
    QAbstractButton *m_toggle = nullptr;
};

} // namespace platform
