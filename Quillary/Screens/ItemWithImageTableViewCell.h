#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quillary {

class IconView;

// An icon and a title: the rows of the collections list and of the selection lists. The callers
// set the icon (with its tint) and the title.
class ItemWithImageTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int defaultIconSize = 32;

    explicit ItemWithImageTableViewCell(QWidget *parent = nullptr);

    IconView *iconView() const { return m_iconView; }
    QLabel *titleLabel() const { return m_titleLabel; }

    // A square icon of the given side, still centred and 16 from the leading edge.
    void setIconSize(int side);

private:
    IconView *m_iconView = nullptr;
    QLabel *m_titleLabel = nullptr;
};

} // namespace quillary
