#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

// A short message over a window that removes itself after its duration. It does not take the
// window's presentation slot, so alerts can still be shown while it is up.
class Toast : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QColor background = QColor(0, 0, 0);
        qreal opacity = 0.6;
        int cornerRadius = 15;
        QColor text = QColor(255, 255, 255);
    };

    // Shows the toast centred on the host; none when there is no host.
    static QPointer<Toast> show(QWidget *host, const QString &message, int durationMs,
                                const Look &look);

    QString message() const { return m_message; }
    Look look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Toast(QWidget *host, const QString &message, const Look &look);
    void place();

    QString m_message;
    Look m_look;
};

} // namespace platform
