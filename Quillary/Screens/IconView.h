#pragma once

#include <QIcon>
#include <QWidget>

namespace quillary {

// An image view for the form rows: the icon drawn aspect-fit into the view's size, at an alpha.
class IconView : public QWidget
{
    Q_OBJECT
public:
    explicit IconView(QWidget *parent = nullptr);

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
    qreal m_alpha = 1;
};

} // namespace quillary
