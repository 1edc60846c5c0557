#include "Quillary/Screens/SeparatorTableViewCell.h"

namespace quillary {

SeparatorTableViewCell::SeparatorTableViewCell(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(gapHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

} // namespace quillary
