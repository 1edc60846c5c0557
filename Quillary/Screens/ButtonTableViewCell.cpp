/*
 * Lays out a card with a title on the left and a value and chevron on the right, and turns a left
 * click into the clicked signal. The full value stays in m_value while the label gets a copy cut
 * to its present width, so showValue runs both when a value is set and when the label is resized.
 * Colours are applied at construction and again when the scheme changes.
 */
#include "Quillary/Screens/ButtonTableViewCell.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Icons.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Screens/FormCellStyle.h"
#include "Quillary/Screens/IconView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace quillary {

namespace {

const ColorAsset &secondaryText()
{
    static const ColorAsset color(QStringLiteral("SecondaryText"));
    return color;
}

} // namespace

ButtonTableViewCell::ButtonTableViewCell(QWidget *parent)
    : RoundedCell(parent)
{
    QWidget *card = roundedView();
    m_iconView = new IconView(card);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setFixedSize(11, 11);
    m_iconView->setAlpha(0.6);

    m_valueLabel = new QLabel(card);
    m_valueLabel->setObjectName(QStringLiteral("valueLabel"));
    m_valueLabel->setFont(formFont(14));
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The value gives way first when the row is narrow; the title keeps its words.
    m_valueLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // An explicit minimum overrides the one QLabel derives from its text; without it a long value
    // would hold the row wide and never be cut short.
    m_valueLabel->setMinimumWidth(1);
    m_valueLabel->installEventFilter(this);

    m_titleLabel = new QLabel(card);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(formFont(14));
    m_titleLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);

    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 16, 12, 16);
    layout->setSpacing(0);
    layout->addWidget(m_titleLabel);
    layout->addSpacing(32);
    layout->addWidget(m_valueLabel, 1);
    layout->addSpacing(8);
    layout->addWidget(m_iconView, 0, Qt::AlignVCenter);

    setCursor(Qt::PointingHandCursor);
    applyColors();
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            [this] { applyColors(); });
}

void ButtonTableViewCell::applyColors()
{
    setTextColor(*m_valueLabel, secondaryText().color());
    m_iconView->setIcon(platform::Icons::named(QStringLiteral("chevron"), secondaryText().color()));
}

std::optional<QString> ButtonTableViewCell::value() const
{
    return m_value;
}

void ButtonTableViewCell::setValue(const QString &value)
{
    m_value = value;
    showValue();
}

// Text set before the first layout is cut to a provisional width; the label's next Resize event
// comes back here through eventFilter and cuts m_value afresh, so a widened row regains its lost
// letters.
void ButtonTableViewCell::showValue()
{
    m_valueLabel->setText(
        m_valueLabel->fontMetrics().elidedText(m_value, Qt::ElideRight, m_valueLabel->width()));
}

bool ButtonTableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_valueLabel && event->type() == QEvent::Resize) {
        showValue();
    }
    return RoundedCell::eventFilter(watched, event);
}

void ButtonTableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    RoundedCell::mouseReleaseEvent(event);
    // A press that is dragged off the row and released outside does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace quillary
