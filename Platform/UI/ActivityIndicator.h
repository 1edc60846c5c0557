#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace platform {

// A painted spinner: a ring of bars whose brightness turns while it is animating.
class ActivityIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setSide(int side);
    bool isAnimating() const;
    void startAnimating();
    void stopAnimating();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    QColor m_color = QColor(128, 128, 128);
    int m_step = 0;
};

} // namespace platform
