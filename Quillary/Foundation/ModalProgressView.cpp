/*
 * Shows a centred card on a dimmed layer, with measures that depend on the chosen size. The
 * constructor builds the children once and finishes with applyAppearance, which colours them and
 * calls placeCard; a change of colour scheme takes the same path again. No layout of the overlay
 * manages the card, so placeCard also has to run when the overlay is resized or shown.
 */
#include "Quillary/Foundation/ModalProgressView.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Fade.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillary {

namespace {
// The padding every card gets before the extra padding of its size.
constexpr int defaultPadding = 16;
const QColor loaderTint(104, 215, 185);
} // namespace

ModalProgressView::Metrics ModalProgressView::metrics(ModalProgressViewSize size)
{
    if (size == ModalProgressViewSize::small) {
        // The values follow the order of the fields in Metrics. The negative offset puts the small
        // card 18 pixels above the centre, while the regular one sits exactly in it.
        return {8, 0, -18, 32, 13, 12};
    }
    return {16, 8, 0, 48, 0, 28};
}

ModalProgressView::ModalProgressView(const QString &title, ModalProgressViewSize size,
                                     std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_size(size)
    , m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("modalProgressView"));
    setAttribute(Qt::WA_TranslucentBackground);
    const Metrics m = metrics(size);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("progressCard"));
    auto *layout = new QVBoxLayout(m_card);
    // The regular card gets 16 + 8 = 24 on each side, the small one 16 + 0 = 16.
    const int padding = defaultPadding + m.extraPadding;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(8);

    m_titleLabel = new QLabel(title, m_card);
    m_titleLabel->setObjectName(QStringLiteral("progressTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    m_titleLabel->setTextFormat(Qt::PlainText);
    // QFont needs a pixel size above 0, so the regular size, which has 0 here, keeps the label's
    // own font.
    if (m.titlePixelSize > 0) {
        QFont font = m_titleLabel->font();
        font.setPixelSize(m.titlePixelSize);
        m_titleLabel->setFont(font);
    }
    layout->addWidget(m_titleLabel, 0, Qt::AlignHCenter);

    m_animation = new platform::ActivityIndicator(m_card);
    m_animation->setObjectName(QStringLiteral("loaderAnimation"));
    m_animation->setSide(m.animationSide);
    m_animation->startAnimating();
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);

    if (m_onCancel) {
        // The layout already puts its spacing of 8 between the loader and the button, so only the
        // rest is added: 12 - 8 = 4 for the small size and 28 - 8 = 20 for the regular one.
        layout->addSpacing(m.spaceAboveCancel - layout->spacing());
        m_cancelButton = new QPushButton(LocalizedStrings::common::cancel(), m_card);
        m_cancelButton->setObjectName(QStringLiteral("progressCancelButton"));
        m_cancelButton->setFlat(true);
        m_cancelButton->setCursor(Qt::PointingHandCursor);
        connect(m_cancelButton, &QPushButton::clicked, this, [this]() {
            if (m_onCancel) {
                m_onCancel();
            }
        });
        layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    }

    // With this view as the receiver, Qt drops the connection when the view is destroyed, although
    // the shared appearance object lives on.
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            &ModalProgressView::applyAppearance);
    // Has to come after the children are built, since it uses the card, the title label and the
    // loader without checking them for null.
    applyAppearance();
}

void ModalProgressView::applyAppearance()
{
    const bool dark = platform::Appearance::shared().isDark();
    const Metrics m = metrics(m_size);
    const QColor cardColor = dark ? QColor::fromRgbF(0.1f, 0.1f, 0.1f) : QColor(Qt::white);
    // The selector names the card's object name, which keeps the background and the rounded
    // corners off the widgets inside it. Renaming the object would lose the style.
    m_card->setStyleSheet(QStringLiteral("#progressCard { background: %1; border-radius: %2px; }")
                              .arg(cardColor.name())
                              .arg(m.cornerRadius));
    m_titleLabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;")
            .arg(dark ? QStringLiteral("#ffffff") : QStringLiteral("#000000")));
    // The loader is drawn in its own colour in dark mode and tinted in light mode.
    m_animation->setColor(dark ? QColor(235, 235, 245) : loaderTint);
    // The button exists only when a cancel callback was given.
    if (m_cancelButton) {
        m_cancelButton->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                .arg(platform::Colors::css(platform::Colors::named(platform::Colors::Tint))));
    }
    // A new style sheet can change the card's size hint, so its place is worked out again.
    placeCard();
}

void ModalProgressView::placeCard()
{
    const QSize ideal = m_card->sizeHint();
    const int offset = metrics(m_size).verticalOffset;
    // In an overlay of 400 by 600, a small card of 200 by 100 lands at x = (400 - 200) / 2 = 100
    // and y = (600 - 100) / 2 - 18 = 232.
    m_card->setGeometry((width() - ideal.width()) / 2, (height() - ideal.height()) / 2 + offset,
                        ideal.width(), ideal.height());
}

void ModalProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Child widgets are painted after their parent, so the card appears on top of this layer and
    // is not dimmed.
    QColor dim(0, 0, 0);
    dim.setAlphaF(0.3f);
    painter.fillRect(rect(), dim);
}

void ModalProgressView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void ModalProgressView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeCard();
    // The flag is set on the first show and never cleared, so hiding the view and showing it again
    // does not repeat the fade.
    if (!m_fadedIn) {
        m_fadedIn = true;
        platform::Fade::run(this, 0.0, 1.0, fadeInMilliseconds);
    }
}

} // namespace quillary
