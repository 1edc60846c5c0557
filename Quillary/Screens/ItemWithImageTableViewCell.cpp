/*
 * Lays out a row of an icon and a title in one horizontal line, where the title takes the width
 * that is left.
 */
#include "Quillary/Screens/ItemWithImageTableViewCell.h"

#include "Quillary/Screens/FormCellStyle.h"
#include "Quillary/Screens/IconView.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quillary {

ItemWithImageTableViewCell::ItemWithImageTableViewCell(QWidget *parent)
    : QWidget(parent)
{
    m_iconView = new IconView(this);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(formFont(16));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(m_iconView, 0, Qt::AlignVCenter);
    layout->addWidget(m_titleLabel, 1);
    setIconSize(defaultIconSize);
}

void ItemWithImageTableViewCell::setIconSize(int side)
{
    // The layout's margins place the icon, so only its size changes here: a side of 32 needs a row
    // 16 + 32 + 16 = 64 high.
    m_iconView->setFixedSize(side, side);
}

} // namespace quillary
