#include "Quillary/EditorViews/ConditionOperatorsTextField.h"

#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Placeholders/ConditionOperator.h"

#include "Platform/UI/Colors.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace quillary {

namespace {

const QString space = QStringLiteral(" ");
const QString openingBracket = QStringLiteral("(");
const QString closingBracket = QStringLiteral(")");

// The strip's measures: its height, the gap below the button row's container, the container's
// preferred width and its least distance from the window's sides.
constexpr int barHeight = 58;
constexpr int bottomGap = 6;
constexpr int containerWidth = 500;
constexpr int sideGap = 6;

const ColorAsset &primaryText()
{
    static const ColorAsset asset(QStringLiteral("PrimaryText"));
    return asset;
}

// The row scrolls sideways only; a mouse wheel that turns the other way scrolls it too, so the
// buttons beyond the edge can be reached without a sideways wheel.
class SidewaysScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        const QPoint delta = event->angleDelta();
        const int steps = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(bar->value() - steps / 2);
        event->setAccepted(bar->maximum() > 0);
    }
};

// The strip stands where a keyboard's accessory row would, over the bottom of the window, so it
// paints the keyboard's backdrop that row would sit on.
class OperatorBar : public QWidget
{
public:
    explicit OperatorBar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("conditionOperatorBar"));
        setFocusPolicy(Qt::NoFocus);
        m_container = new QWidget(this);
        m_container->setObjectName(QStringLiteral("conditionOperatorContainer"));
        auto *containerLayout = new QHBoxLayout(m_container);
        containerLayout->setContentsMargins(0, 0, 0, 0);
        m_scroll = new SidewaysScrollArea(m_container);
        m_scroll->setObjectName(QStringLiteral("conditionOperatorScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_scroll->viewport()->setAutoFillBackground(false);
        containerLayout->addWidget(m_scroll);

        m_stack = new QWidget;
        m_stack->setObjectName(QStringLiteral("conditionOperatorStack"));
        m_stack->setAutoFillBackground(false);
        m_row = new QHBoxLayout(m_stack);
        // 12 around the row, plus the scroll's inset of 3 at either end.
        m_row->setContentsMargins(12 + 3, 12, 12 + 3, 12);
        m_row->setSpacing(6);
        m_row->setAlignment(Qt::AlignVCenter);
        m_scroll->setWidget(m_stack);
    }

    void addButton(QPushButton *button) { m_row->addWidget(button, 0, Qt::AlignVCenter); }

    void addSeparator()
    {
        auto *separator = new QFrame;
        separator->setObjectName(QStringLiteral("conditionOperatorSeparator"));
        separator->setFixedSize(1, 22);
        separator->setAutoFillBackground(true);
        QPalette palette = separator->palette();
        palette.setColor(QPalette::Window, platform::Colors::named(platform::Colors::Separator));
        separator->setPalette(palette);
        m_row->addWidget(separator, 0, Qt::AlignVCenter);
    }

    void finishRow() { m_row->addStretch(); }

    QWidget *container() const { return m_container; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // 500 wide where the window allows it, else 6 from each side; centred, 6 above the
        // strip's bottom.
        const int available = std::max(0, width() - 2 * sideGap);
        const int shown = std::min(containerWidth, available);
        m_container->setGeometry((width() - shown) / 2, 0, shown, height() - bottomGap);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(),
                         platform::Colors::named(platform::Colors::SecondarySystemBackground));
        painter.fillRect(QRect(0, 0, width(), 1),
                         platform::Colors::named(platform::Colors::Separator));
    }

private:
    QWidget *m_container = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_stack = nullptr;
    QHBoxLayout *m_row = nullptr;
};

QPushButton *makeOperatorButton(const QString &op, ConditionOperatorsTextField *field)
{
    auto *button = new QPushButton(op);
    button->setObjectName(QStringLiteral("conditionOperator:%1").arg(op));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(17);
    font.setWeight(QFont::Normal);
    button->setFont(font);
    button->setMinimumHeight(26);
    QColor fill = platform::Colors::named(platform::Colors::SystemGray);
    fill.setAlphaF(0.22f);
    QColor pressed = fill;
    pressed.setAlphaF(0.4f);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                         " border-radius: 8px; padding: 3px 10px; }"
                                         "QPushButton:pressed { background: %3; }")
                              .arg(platform::Colors::css(fill),
                                   platform::Colors::css(primaryText().color()),
                                   platform::Colors::css(pressed)));
    // The strip may outlive the field for a moment; a tap then finds nothing to write into.
    const QPointer<ConditionOperatorsTextField> target = field;
    QObject::connect(button, &QPushButton::clicked, button, [target, op] {
        if (target) {
            target->insertOperator(op);
        }
    });
    return button;
}

} // namespace

ConditionOperatorsTextField::ConditionOperatorsTextField(const QString &placeholder,
                                                         QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("conditionOperatorsTextField"));
    setPlaceholderText(placeholder);
    // A condition is code: no correction, completion or capitals.
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Gives way to the row's other content before anything else does.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    connect(this, &QLineEdit::returnPressed, this, [this] { clearFocus(); });
}

ConditionOperatorsTextField::~ConditionOperatorsTextField()
{
    if (m_barWindow) {
        m_barWindow->removeEventFilter(this);
    }
    if (m_bar) {
        m_bar->hide();
        m_bar->deleteLater();
    }
}

const QStringList &ConditionOperatorsTextField::comparisonOperators()
{
    static const QStringList operators = [] {
        QStringList raw;
        for (ConditionOperator op : conditionOperator::allCases) {
            if (op != ConditionOperator::unknown) {
                raw.append(conditionOperator::toRaw(op));
            }
        }
        return raw;
    }();
    return operators;
}

const QStringList &ConditionOperatorsTextField::logicalOperators()
{
    static const QStringList operators {QStringLiteral("AND"), QStringLiteral("OR"), openingBracket,
                                        closingBracket};
    return operators;
}

QString ConditionOperatorsTextField::insertionText(const QString &op, const QString &text,
                                                   std::optional<int> selectionStart)
{
    QString leading;
    if (op != closingBracket && selectionStart && *selectionStart > 0) {
        const int before = *selectionStart - 1;
        // A character that cannot be read counts as one that is not a blank.
        if (before >= text.size() || text.at(before) != QLatin1Char(' ')) {
            leading = space;
        }
    }
    const QString trailing = (op == openingBracket || op == closingBracket) ? QString() : space;
    return leading + op + trailing;
}

void ConditionOperatorsTextField::insertOperator(const QString &op)
{
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    // insert() replaces the selection and reports the new text through textChanged().
    insert(insertionText(op, text(), start));
}

void ConditionOperatorsTextField::showText(const QString &shown)
{
    if (text() != shown) {
        setText(shown);
    }
}

bool ConditionOperatorsTextField::isOperatorBarShown() const
{
    return m_bar && m_bar->isVisible();
}

void ConditionOperatorsTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    showOperatorBar();
}

void ConditionOperatorsTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    hideOperatorBar();
}

bool ConditionOperatorsTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_barWindow && event->type() == QEvent::Resize) {
        placeOperatorBar();
    }
    return QLineEdit::eventFilter(watched, event);
}

void ConditionOperatorsTextField::showOperatorBar()
{
    QWidget *host = window();
    if (!host || host == this) {
        return;
    }
    if (m_bar && m_barWindow != host) {
        // The field moved to another window: the strip follows it.
        m_bar->deleteLater();
        m_bar = nullptr;
    }
    if (m_barWindow && m_barWindow != host) {
        m_barWindow->removeEventFilter(this);
    }
    if (!m_bar) {
        auto *bar = new OperatorBar(host);
        for (const QString &op : comparisonOperators()) {
            bar->addButton(makeOperatorButton(op, this));
        }
        bar->addSeparator();
        for (const QString &op : logicalOperators()) {
            bar->addButton(makeOperatorButton(op, this));
        }
        bar->finishRow();
        m_bar = bar;
    }
    if (m_barWindow != host) {
        m_barWindow = host;
        host->installEventFilter(this);
    }
    placeOperatorBar();
    m_bar->show();
    m_bar->raise();
    makeRoomAboveOperatorBar(true);
}

void ConditionOperatorsTextField::hideOperatorBar()
{
    if (m_bar) {
        m_bar->hide();
    }
    makeRoomAboveOperatorBar(false);
}

void ConditionOperatorsTextField::makeRoomAboveOperatorBar(bool room)
{
    // The strip covers the bottom of the window as a keyboard would: the scrolling content the
    // field is in gets that much more room at its end, and the field is scrolled clear of it.
    QScrollArea *scroll = nullptr;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if ((scroll = qobject_cast<QScrollArea *>(ancestor))) {
            break;
        }
    }
    if (!scroll || !scroll->widget()) {
        return;
    }
    QWidget *content = scroll->widget();
    QMargins margins = content->contentsMargins();
    const int extra = room ? barHeight : 0;
    if (margins.bottom() != extra) {
        margins.setBottom(extra);
        content->setContentsMargins(margins);
    }
    if (room) {
        // Once the content has taken its new size.
        const QPointer<QScrollArea> area = scroll;
        const QPointer<ConditionOperatorsTextField> field = this;
        QMetaObject::invokeMethod(
            this,
            [area, field] {
                if (area && field && field->isOperatorBarShown()) {
                    area->ensureWidgetVisible(field, 0, barHeight + 8);
                }
            },
            Qt::QueuedConnection);
    }
}

void ConditionOperatorsTextField::placeOperatorBar()
{
    if (m_bar && m_barWindow) {
        m_bar->setGeometry(0, m_barWindow->height() - barHeight, m_barWindow->width(), barHeight);
    }
}

} // namespace quillary
