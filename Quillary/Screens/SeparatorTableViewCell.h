#pragma once

#include <QWidget>

namespace quillary {

// A transparent gap between groups of form rows.
class SeparatorTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int gapHeight = 32;

    explicit SeparatorTableViewCell(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(0, gapHeight); }
};

} // namespace quillary
