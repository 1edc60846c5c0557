/*
 * Lays a presented controller over its host widget and keeps the layer as large as the host. The
 * constructor puts the controller straight into the layer's layout, or into a centred card for a
 * sheet. On a sheet, a press outside the card or an Escape is passed to the controller's
 * attemptInteractiveDismiss(); the layer does not close itself. The show and hide methods fade the
 * layer and take a callback for what follows.
 */
#include "Platform/UI/PresentationContainer.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/Fade.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

namespace platform {

namespace {
constexpr int sheetMaxWidth = 620;
constexpr int sheetMaxHeight = 680;
constexpr int sheetMargin = 24;
} // namespace

PresentationContainer::PresentationContainer(QWidget *host, ViewController *controller,
                                             ViewController::PresentationStyle style)
    : QWidget(host)
    , m_controller(controller)
    , m_style(style)
{
    setObjectName(QStringLiteral("presentationContainer"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    switch (style) {
    case ViewController::PresentationStyle::FullScreen:
        setAutoFillBackground(true);
        outer->addWidget(controller);
        break;
    case ViewController::PresentationStyle::OverFullScreen:
        setAttribute(Qt::WA_TranslucentBackground);
        outer->addWidget(controller);
        break;
    case ViewController::PresentationStyle::Sheet: {
        // layoutCard() places the card by hand, so the layer keeps no layout of its own here.
        delete outer;
        m_card = new QWidget(this);
        m_card->setObjectName(QStringLiteral("sheetCard"));
        m_card->setAutoFillBackground(true);
        auto *cardLayout = new QVBoxLayout(m_card);
        cardLayout->setContentsMargins(0, 0, 0, 0);
        cardLayout->addWidget(controller);
        break;
    }
    }
    controller->show();
    // A child gets no event when its parent is resized, hence the filter on the host; the two
    // calls below cover the size it has now.
    host->installEventFilter(this);
    setGeometry(host->rect());
    layoutCard();
}

PresentationContainer::~PresentationContainer()
{
    // The controller dies with this layer; it must not reach back into it or uncover anything
    // (the window itself may be going away).
    if (m_controller) {
        // This runs before the QWidget destructor deletes the children, so a controller still held
        // by the layer is intact; the pointer is null if it was deleted earlier.
        m_controller->m_container = nullptr;
        m_controller->m_dismissing = true;
    }
}

void PresentationContainer::layoutCard()
{
    if (!m_card) {
        return;
    }
    // In a 1000 by 600 host the card is 620 wide and 552 high (600 less two margins of 24), placed
    // at 190, 24. The inner qMax keeps a host smaller than the margins from giving a negative
    // size.
    const int width = qMin(sheetMaxWidth, qMax(0, this->width() - 2 * sheetMargin));
    int height = qMin(sheetMaxHeight, qMax(0, this->height() - 2 * sheetMargin));
    if (m_controller && m_controller->sheetHeightFraction()) {
        // A fraction is taken of the full height, past both the margins and the 680 limit: 0.5 of
        // 600 gives 300, and anything above 1 stops at the host's height.
        height = qBound(0, qRound(this->height() * *m_controller->sheetHeightFraction()),
                        this->height());
    }
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

bool PresentationContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutCard();
    }
    return QWidget::eventFilter(watched, event);
}

void PresentationContainer::paintEvent(QPaintEvent *)
{
    if (m_style == ViewController::PresentationStyle::Sheet) {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 77));
        if (m_card) {
            // The sheet's edge: a dark sheet over a dark window shows none of its own.
            painter.setPen(QPen(Colors::named(Colors::Separator), 1));
            // The card is a child and paints over this layer, so the line must lie outside it:
            // half a pixel outwards puts the one-pixel pen exactly around the card.
            painter.drawRect(QRectF(m_card->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5));
        }
    }
}

void PresentationContainer::mousePressEvent(QMouseEvent *event)
{
    if (m_style == ViewController::PresentationStyle::Sheet && m_card
        && !m_card->geometry().contains(event->position().toPoint()) && m_controller) {
        m_controller->attemptInteractiveDismiss();
    }
    // Accepted in every style, so a press never travels on to the host underneath.
    event->accept();
}

void PresentationContainer::keyPressEvent(QKeyEvent *event)
{
    // Escape that nothing inside the sheet took is the user's attempt to close it.
    if (m_style == ViewController::PresentationStyle::Sheet && event->key() == Qt::Key_Escape
        && m_controller) {
        m_controller->attemptInteractiveDismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PresentationContainer::showAnimated(bool animated, std::function<void()> done)
{
    show();
    raise();
    if (m_controller) {
        // Key presses start at the focused widget and climb to its parents, which is how an unused
        // Escape gets to keyPressEvent().
        m_controller->setFocus(Qt::OtherFocusReason);
    }
    if (animated) {
        Fade::run(this, 0.0, 1.0, fadeInMilliseconds, std::move(done));
    } else if (done) {
        done();
    }
}

void PresentationContainer::hideAnimated(bool animated, std::function<void()> done)
{
    if (animated && isVisible()) {
        // Starting from the current opacity avoids a jump when a hide interrupts a fade-in.
        Fade::run(this, Fade::opacity(this), 0.0, fadeOutMilliseconds, std::move(done));
    } else if (done) {
        done();
    }
}

} // namespace platform
