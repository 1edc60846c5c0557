/*
 * Builds the details sheet from its data and moves it from a first form to a finished one. A tap
 * on the action button runs the caller's action and, when the data asks for a Done button, queues
 * setFinished(), which raises m_finished and requests a rebuild so that buildBody() takes its
 * other branch. The page number lives in the view rather than in the widgets, so it carries over
 * to the newly built carousel. The stack and the dots both follow setCurrentPage().
 */
#include "Quillary/Settings/OnBoardingDetailsView.h"

#include "Quillary/Settings/OnBoardingButton.h"
#include "Quillary/Settings/OnBoardingImageView.h"
#include "Quillary/Settings/OnBoardingLayout.h"

#include "Quillary/Foundation/CloseButton.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/UI/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillary {

namespace {

// The carousel's page indicator: one dot per page, the current one solid. Always shown, also for
// a single page; a click on a dot turns to its page.
class PageDots : public QWidget
{
public:
    // Asks for the page through `current` on each paint instead of keeping its own copy, so
    // whoever changes the page has to call update() on the dots.
    PageDots(int count, std::function<int()> current, std::function<void(int)> select,
             QWidget *parent)
        : QWidget(parent)
        , m_count(count)
        , m_current(std::move(current))
        , m_select(std::move(select))
    {
        setObjectName(QStringLiteral("pageIndicator"));
        setFixedHeight(26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    static constexpr qreal step = 16;

    // Centre of the first dot, placed so that the whole row is centred. Three dots in a width of
    // 100 span 32, so they sit at 34, 50 and 66.
    qreal firstX() const { return (width() - (m_count - 1) * step) / 2.0; }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int index = 0; index < m_count; ++index) {
            painter.setBrush(onBoardingPrimaryColor(index == m_current() ? 0.85 : 0.3));
            painter.drawEllipse(QPointF(firstX() + index * step, height() / 2.0), 4, 4);
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Rounds to the nearest dot, so the space between two dots is shared by them. With the
        // first dot at 34, a press at 43 gives 0.56 and so page 1, while one at 20 gives -1 and is
        // ignored.
        const int index = qRound((event->position().x() - firstX()) / step);
        if (index >= 0 && index < m_count) {
            m_select(index);
        }
    }

private:
    int m_count;
    std::function<int()> m_current;
    std::function<void(int)> m_select;
};

} // namespace

// The queue is held by reference and has to outlive the view.
OnBoardingDetailsView::OnBoardingDetailsView(OnBoardingDetails data,
                                             platform::DispatchQueue &mainQueue, QWidget *parent)
    : OnBoardingScreen(parent)
    , m_data(std::move(data))
    , m_mainQueue(mainQueue)
{
    setObjectName(QStringLiteral("onBoardingDetailsView"));
}

int OnBoardingDetailsView::currentPage() const
{
    return m_page;
}

void OnBoardingDetailsView::setCurrentPage(int page)
{
    // Out-of-range pages are dropped; without images that is every page. A valid number is stored
    // even before buildBody() has made the widgets, and the later build opens there.
    if (page < 0 || page >= m_data.images.size()) {
        return;
    }
    m_page = page;
    if (m_pages) {
        m_pages->setCurrentIndex(page);
    }
    if (m_dots) {
        m_dots->update();
    }
}

void OnBoardingDetailsView::buildBody(QWidget *content)
{
    const QColor accent = onBoardingAccentColor();
    auto *stack = new QVBoxLayout(content);
    stack->setSpacing(0);
    // The two bottom paddings exclude each other: their sum is 24 on a tablet, otherwise 14, or 0
    // without a key window.
    stack->setContentsMargins(defaultPadding, 24, defaultPadding,
                              onBoardingPadBottomPadding() + onBoardingPhoneBottomPadding());

    auto *header = new QHBoxLayout;
    QLabel *title = label(m_data.title, 26, QFont::Bold, QStringLiteral("detailsTitle"), content);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    header->addWidget(title, 1, Qt::AlignTop);
    auto *close = new CloseButton(content);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        // Runs a copy of the callback, since closing may destroy this view and m_data with it
        // while the callback is still running.
        if (const auto run = m_data.closeAction) {
            run();
        }
    });
    header->addWidget(close, 0, Qt::AlignTop);
    stack->addLayout(header);

    auto *steps = new QVBoxLayout;
    steps->setSpacing(10);
    steps->setContentsMargins(0, 30, 0, 0);
    for (int index = 0; index < m_data.steps.size(); ++index) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *number = new QLabel(content);
        const QString symbol = QStringLiteral("%1.circle").arg(index + 1);
        number->setObjectName(QStringLiteral("stepNumber%1").arg(index + 1));
        number->setProperty("symbol", symbol);
        number->setPixmap(platform::Icons::named(symbol, accent).pixmap(20, 20));
        number->setFixedSize(20, 20);
        number->setContentsMargins(0, 1, 0, 0);
        row->addWidget(number, 0, Qt::AlignTop);
        QLabel *text = label(m_data.steps.at(index), 15, QFont::Normal,
                             QStringLiteral("stepText%1").arg(index + 1), content);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(text, 1, Qt::AlignTop);
        steps->addLayout(row);
    }
    stack->addLayout(steps);

    stack->addSpacing(24);
    auto *carousel = new QWidget(content);
    carousel->setObjectName(QStringLiteral("carousel"));
    carousel->setMaximumHeight(onBoardingIsPad() ? padCarouselHeight : phoneCarouselHeight);
    carousel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *carouselLayout = new QVBoxLayout(carousel);
    carouselLayout->setContentsMargins(0, 0, 0, 0);
    carouselLayout->setSpacing(0);
    m_pages = new QStackedWidget(carousel);
    m_pages->setObjectName(QStringLiteral("carouselPages"));
    for (const QString &name : m_data.images) {
        auto *page = new OnBoardingImageView(name, OnBoardingImageView::Mode::fill, m_pages);
        page->setBackground(onBoardingPrimaryColor(0.12));
        page->setCornerRadius(16);
        m_pages->addWidget(page);
    }
    // The placeholder gives index 0 a page to show, while the dots are told 0 pages and draw none.
    if (m_data.images.isEmpty()) {
        auto *empty = new OnBoardingImageView(QString(), OnBoardingImageView::Mode::fill, m_pages);
        empty->setObjectName(QStringLiteral("emptyCarousel"));
        m_pages->addWidget(empty);
    }
    // Keeps the page from before a rebuild within range: three images allow 0 to 2, and no images
    // leave 0, the placeholder.
    m_page = qBound(0, m_page, qMax(0, int(m_data.images.size()) - 1));
    m_pages->setCurrentIndex(m_page);
    carouselLayout->addWidget(m_pages, 1);
    m_dots = new PageDots(
        int(m_data.images.size()), [this] { return m_page; },
        [this](int page) { setCurrentPage(page); }, carousel);
    carouselLayout->addWidget(m_dots);
    stack->addWidget(carousel, 1);
    stack->addStretch(0);

    if (m_finished) {
        auto *done = new OnBoardingButton(LocalizedStrings::common::done(),
                                          OnBoardingFilledButtonStyle {}, content);
        done->setObjectName(QStringLiteral("doneButton"));
        connect(done, &QAbstractButton::clicked, this, [this] {
            if (const auto run = m_data.doneAction) {
                run();
            }
        });
        stack->addSpacing(12);
        stack->addLayout(centred(done));
    }
    auto *action = m_finished
        ? new OnBoardingButton(m_data.actionButtonTitle, OnBoardingPlainButtonStyle {}, content)
        : new OnBoardingButton(m_data.actionButtonTitle, OnBoardingFilledButtonStyle {}, content);
    action->setObjectName(QStringLiteral("detailsActionButton"));
    connect(action, &QAbstractButton::clicked, this, [this] {
        if (m_finished) {
            if (const auto run = m_data.buttonAction) {
                run();
            }
            return;
        }
        performAction();
    });
    if (!m_finished) {
        stack->addSpacing(12);
    }
    stack->addLayout(centred(action));
}

void OnBoardingDetailsView::performAction()
{
    // The action may destroy the sheet, so a guarded pointer is taken first and tested before any
    // member is read again.
    QPointer<OnBoardingDetailsView> self(this);
    if (const auto run = m_data.buttonAction) {
        run();
    }
    if (!self || !m_data.showDoneButton || m_finishScheduled) {
        return;
    }
    // Set once and not cleared, so more taps during the delay rerun the action without queueing a
    // second change.
    m_finishScheduled = true;
    // The sheet can be gone before the delay ends, so the queued block holds the guarded pointer
    // too, not `this`.
    m_mainQueue.asyncAfter(doneDelay, [self] {
        if (self) {
            self->setFinished();
        }
    });
}

void OnBoardingDetailsView::setFinished()
{
    if (m_finished) {
        return;
    }
    // Has to precede rebuild(), because buildBody() picks the buttons by it.
    m_finished = true;
    rebuild();
}

} // namespace quillary
