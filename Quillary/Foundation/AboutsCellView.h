#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;

namespace quillary {

// A settings row: a coloured icon square (none for an empty image name), the title with an
// optional subtitle below (secondary colour, 13 points, up to five lines), and an optional value
// at the trailing end. With an action the whole row is a button that keeps its texts' colours;
// without one it takes no taps.
class AboutsCellView : public QWidget
{
    Q_OBJECT
public:
    using Action = std::function<void()>;
    // The asynchronous form: a tap starts the task on the next turn of the main loop and returns
    // at once.
    struct AsyncAction
    {
        std::function<QCoro::Task<void>()> run;
    };

    static constexpr int subtitlePixelSize = 13;
    static constexpr int subtitleMaximumLines = 5;

    AboutsCellView(const QColor &color, const QString &image, const QString &title,
                   const QString &subtitle = QString(),
                   const std::optional<QString> &value = std::nullopt,
                   Qt::Alignment alignment = Qt::AlignVCenter, Action action = {},
                   QWidget *parent = nullptr);
    AboutsCellView(const QColor &color, const QString &image, const QString &title,
                   const QString &subtitle, const std::optional<QString> &value,
                   Qt::Alignment alignment, AsyncAction action, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    std::optional<QString> value() const;
    void setValue(const std::optional<QString> &value);
    bool isTappable() const { return bool(m_action); }

    // What a tap does: runs the action; nothing without one or while the row is disabled.
    void tap();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build(const QColor &color, const QString &image, const QString &title,
               const QString &subtitle, const std::optional<QString> &value,
               Qt::Alignment alignment);
    void applyColors();

    Action m_action;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_value = nullptr;
    bool m_pressed = false;
};

} // namespace quillary
