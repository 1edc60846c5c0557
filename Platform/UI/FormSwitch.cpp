/*
 * Puts a hand-painted toggle into a form row. The checked state lives in the toggle alone: isOn()
 * and setOn() read and write it, and its toggled signal is passed on as the row's own.
 */
#include "Platform/UI/FormSwitch.h"

#include "Platform/UI/Colors.h"

#include <QAbstractButton>
#include <QPainter>

namespace platform {

namespace {

// QAbstractButton does the clicking and checking; this class only fixes the size and paints the
// current state.
class Toggle : public QAbstractButton
{
public:
    explicit Toggle(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setFixedSize(51, 31);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? Colors::named(Colors::SystemGreen)
                                     : Colors::named(Colors::Separator));
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.setBrush(Qt::white);
        // With a height of 31 the knob is 27 wide, at x = 2 when off and 51 - 27 - 2 = 22 when on.
        const qreal knob = height() - 4;
        const qreal x = isChecked() ? width() - knob - 2 : 2;
        painter.drawEllipse(QRectF(x, 2, knob, knob));
    }
};

} // namespace

FormSwitch::FormSwitch(const QString &title, QWidget *parent)
    : FormRow(title, parent)
{
    m_toggle = new Toggle(this);
    m_toggle->setObjectName(QStringLiteral("formSwitch"));
    addControl(m_toggle, false);
    // A change made by setOn() is signalled as well, but setting the same state again is not.
    connect(m_toggle, &QAbstractButton::toggled, this, &FormSwitch::toggled);
}

bool FormSwitch::isOn() const
{
    return m_toggle->isChecked();
}

void FormSwitch::setOn(bool on)
{
    m_toggle->setChecked(on);
}

} // namespace platform
