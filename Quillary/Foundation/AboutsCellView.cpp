/*
 * Builds a row with an optional icon, a title over a subtitle and a value at the right, which
 * behaves like a button when it has an action. Both constructors reduce their action to m_action
 * and then call build(), which reads it to choose cursor and focus, so that order matters. A left
 * click released inside the row and the activation keys all end in tap(). Colours are set at the
 * end of build() and again whenever the palette or the enabled state changes.
 */
#include "Quillary/Foundation/AboutsCellView.h"

#include "Quillary/Foundation/ColorfulIconLabelStyle.h"

#include "Platform/UI/Colors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace quillary {

namespace {

QFont fontOfSize(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

// Only the text role changes; the label's other palette roles stay as they were.
void setLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Holds the action while its task runs: a lambda coroutine's captures live in the lambda, which
// must outlast every suspension of the task.
QCoro::Task<void> runHeld(std::shared_ptr<const std::function<QCoro::Task<void>()>> action)
{
    // The pointer is taken by value, so the coroutine's frame owns a share until the task ends; a
    // reference would dangle at the first suspension.
    co_await (*action)();
}

} // namespace

AboutsCellView::AboutsCellView(const QColor &color, const QString &image, const QString &title,
                               const QString &subtitle, const std::optional<QString> &value,
                               Qt::Alignment alignment, Action action, QWidget *parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    build(color, image, title, subtitle, value, alignment);
}

AboutsCellView::AboutsCellView(const QColor &color, const QString &image, const QString &title,
                               const QString &subtitle, const std::optional<QString> &value,
                               Qt::Alignment alignment, AsyncAction action, QWidget *parent)
    : QWidget(parent)
{
    // An empty function leaves m_action unset, and the row then stays a plain one without hand
    // cursor, focus or highlight.
    if (action.run) {
        auto held
            = std::make_shared<const std::function<QCoro::Task<void>()>>(std::move(action.run));
        // The timer's context is the application and the lambda captures nothing of the cell, so a
        // started task does not depend on the row still existing.
        m_action = [held] {
            // Started on the next turn of the loop, so the tap never waits for any part of it.
            QTimer::singleShot(0, qApp, [held] { runHeld(held); });
        };
    }
    build(color, image, title, subtitle, value, alignment);
}

void AboutsCellView::build(const QColor &color, const QString &image, const QString &title,
                           const QString &subtitle, const std::optional<QString> &value,
                           Qt::Alignment alignment)
{
    setObjectName(QStringLiteral("aboutsCell"));
    setMinimumHeight(44);
    if (m_action) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Just the vertical half of the alignment is used; the columns keep their left-to-right places
    // whatever the caller passes.
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    if (!image.isEmpty()) {
        const ColorfulIconLabelStyle style(color, 1);
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("aboutsCellIcon"));
        m_icon->setPixmap(style.render(image, devicePixelRatioF()));
        m_icon->setFixedSize(style.iconSize());
        row->addWidget(m_icon, 0, vertical);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("aboutsCellTitle"));
    // Plain text keeps characters such as < from being read as markup; the other two labels do the
    // same.
    m_title->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("aboutsCellSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(fontOfSize(subtitlePixelSize));
    m_subtitle->setWordWrap(true);
    // Needs the font set above, since the line height is read from it. Text beyond the last
    // allowed line is cut off.
    m_subtitle->setMaximumHeight(m_subtitle->fontMetrics().lineSpacing() * subtitleMaximumLines);
    // A hidden label takes no room in the layout, so a title alone is centred without a gap below
    // it.
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    row->setAlignment(texts, vertical);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("aboutsCellValue"));
    m_value->setTextFormat(Qt::PlainText);
    row->addWidget(m_value, 0, vertical | Qt::AlignRight);
    setValue(value);
    applyColors();
}

QString AboutsCellView::title() const
{
    return m_title->text();
}

QString AboutsCellView::subtitle() const
{
    return m_subtitle->text();
}

std::optional<QString> AboutsCellView::value() const
{
    // isHidden() tells whether the label was hidden on purpose; isVisible() would also be false
    // before the window is shown, and a set value would be lost. An empty value is still a value,
    // distinct from none.
    if (m_value->isHidden()) {
        return std::nullopt;
    }
    return m_value->text();
}

void AboutsCellView::setValue(const std::optional<QString> &value)
{
    m_value->setText(value.value_or(QString()));
    m_value->setVisible(value.has_value());
}

void AboutsCellView::tap()
{
    // The enabled check matters for direct calls, as Qt already withholds mouse and key input from
    // a disabled widget.
    if (m_action && isEnabled()) {
        m_action();
    }
}

void AboutsCellView::mousePressEvent(QMouseEvent *event)
{
    // Without an action the press goes to the base class, which ignores it and so lets the parent
    // have it.
    if (!m_action || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
}

void AboutsCellView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_action || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Qt sends the release to the widget that took the press even when the pointer has left it, so
    // dragging off the row cancels the tap.
    const bool inside = rect().contains(event->position().toPoint());
    const bool wasPressed = m_pressed;
    // Cleared before tap(), so the row no longer counts as pressed while the action runs.
    m_pressed = false;
    update();
    if (wasPressed && inside) {
        tap();
    }
}

void AboutsCellView::keyPressEvent(QKeyEvent *event)
{
    if (m_action
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
            || event->key() == Qt::Key_Enter)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutsCellView::paintEvent(QPaintEvent *event)
{
    if (m_pressed) {
        // The highlight of a pressed button row, in the separator colour.
        QPainter painter(this);
        // Child widgets paint after their parent, so the labels stay on top of the highlight.
        painter.fillRect(rect(), platform::Colors::named(platform::Colors::Separator));
    }
    QWidget::paintEvent(event);
}

void AboutsCellView::changeEvent(QEvent *event)
{
    // applyColors() sets palettes on the labels, not on the cell, so it does not trigger this
    // branch again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        applyColors();
    }
    QWidget::changeEvent(event);
}

void AboutsCellView::applyColors()
{
    // Change events may arrive before build() has made the labels.
    if (!m_title) {
        return;
    }
    const bool enabled = isEnabled();
    QColor primary = platform::Colors::named(platform::Colors::Label);
    QColor secondary = platform::Colors::named(platform::Colors::SecondaryLabel);
    if (!enabled) {
        primary = platform::Colors::named(platform::Colors::TertiaryLabel);
        secondary = primary;
    }
    setLabelColor(m_title, primary);
    setLabelColor(m_subtitle, secondary);
    setLabelColor(m_value, secondary);
    if (m_icon) {
        // A child disabled explicitly does not come back with its parent, so the icon has to be
        // told in both directions.
        m_icon->setEnabled(enabled);
    }
}

} // namespace quillary
