#pragma once

#include <QAbstractButton>

namespace quillary {

// The round close button: a 32-point circle of the primary colour at 0.2 with an "xmark" at 0.7
// on it; drawn at 0.7 while pressed. Its text is not shown.
class CloseButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CloseButton(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillary
