#pragma once

#include <QPushButton>

namespace platform {

// A form row that is a button: tinted, or red for a destructive one; greyed while disabled.
class FormButton : public QPushButton
{
    Q_OBJECT
public:
    explicit FormButton(const QString &title, bool destructive = false, QWidget *parent = nullptr);

    bool isDestructive() const { return m_destructive; }

private:
    bool m_destructive;
};

} // namespace platform
