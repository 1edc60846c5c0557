/*
 * Builds a card whose picture takes the upper half, with the text, the next button and a coloured
 * status line below. The widgets are made from the stored record, so a new record means building
 * them again. The base screen drives it through three hooks: one builds the content, one follows
 * size changes and one reacts to coming on screen.
 */
#include "Quillary/Settings/OnBoardingCardNoActionView.h"

#include "Quillary/Settings/OnBoardingButton.h"
#include "Quillary/Settings/OnBoardingImageView.h"
#include "Quillary/Settings/OnBoardingLayout.h"

#include "Quillary/Store/SettingsRepositoryProtocol.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

OnBoardingCardNoActionView::OnBoardingCardNoActionView(OnBoardingCardNoAction data,
                                                       SettingsRepositoryProtocol &settings,
                                                       QWidget *parent)
    : OnBoardingScreen(parent)
    , m_data(std::move(data))
    , m_settings(settings)
{
    setObjectName(QStringLiteral("onBoardingCardNoActionView"));
}

void OnBoardingCardNoActionView::setData(OnBoardingCardNoAction data)
{
    m_data = std::move(data);
    // Before the view is loaded, storing the record is enough, as buildBody reads it later. Once
    // loaded, the widgets still show the old record and are rebuilt, and the step is recorded by a
    // direct call.
    if (isViewLoaded()) {
        rebuild();
        onAppear();
    }
}

void OnBoardingCardNoActionView::buildBody(QWidget *content)
{
    const bool pad = onBoardingIsPad();
    auto *stack = new QVBoxLayout(content);
    stack->setSpacing(0);
    stack->setContentsMargins(0, 0, 0,
                              onBoardingPadBottomPadding() + onBoardingPhoneBottomPadding());

    m_imageArea = new QWidget(content);
    auto *imageLayout = new QVBoxLayout(m_imageArea);
    imageLayout->setContentsMargins(0, 0, 0, onBoardingPadBottomPadding());
    auto *image
        = new OnBoardingImageView(m_data.imageName, OnBoardingImageView::Mode::fill, m_imageArea);
    image->setBackground(onBoardingImageBackground());
    // The picture fills its area exactly; a tablet's hangs from the top, a phone's stands on
    // the bottom.
    image->setAnchor(pad ? OnBoardingImageView::Anchor::top : OnBoardingImageView::Anchor::bottom);
    imageLayout->addWidget(image);
    stack->addWidget(m_imageArea);

    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    text->setContentsMargins(defaultPadding, 24, defaultPadding, 0);
    text->addWidget(label(m_data.title, 26, QFont::Black, QStringLiteral("cardTitle"), content));
    QLabel *description = label(m_data.description, 14, QFont::Medium,
                                QStringLiteral("cardDescription"), content, 3);
    description->setContentsMargins(0, 12, 0, 0);
    text->addWidget(description);
    // Takes up the spare height, which pushes the button and the status line to the bottom.
    text->addStretch(1);
    auto *next
        = new OnBoardingButton(m_data.nextButtonTitle, OnBoardingFilledButtonStyle {}, content);
    next->setObjectName(QStringLiteral("cardNextButton"));
    connect(next, &QAbstractButton::clicked, this, [this] {
        // Runs a copy of the closure: if the action replaces the record or removes this screen,
        // the running function still exists. An empty closure makes the click do nothing.
        if (const auto run = m_data.nextAction) {
            run();
        }
    });
    text->addLayout(centred(next));

    const QColor color = platform::Colors::named(m_data.status ? platform::Colors::SystemGreen
                                                               : platform::Colors::SystemRed);
    auto *status = new QWidget(content);
    status->setObjectName(QStringLiteral("statusLine"));
    auto *line = new QHBoxLayout(status);
    line->setContentsMargins(0, defaultPadding, 0, defaultPadding);
    auto *icon = new QLabel(status);
    const QString symbol = m_data.status ? QStringLiteral("checkmark.icloud.fill")
                                         : QStringLiteral("xmark.icloud.fill");
    icon->setObjectName(QStringLiteral("statusIcon"));
    // Keeps the symbol's name readable on the label, since the pixmap does not tell which symbol
    // it was made from.
    icon->setProperty("symbol", symbol);
    icon->setPixmap(platform::Icons::named(symbol, color).pixmap(20, 20));
    icon->setFixedSize(20, 20);
    QLabel *message
        = label(m_data.statusMessage, 15, QFont::DemiBold, QStringLiteral("statusMessage"), status);
    // Changes one role in a copy of the palette, so the label's other colours stay as they were.
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, color);
    message->setPalette(palette);
    // Keeps the message from growing past its hint, so the spare width goes to the stretches on
    // both sides and the icon and message stay centred as a pair.
    message->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    line->addStretch(1);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    line->addWidget(message, 0, Qt::AlignVCenter);
    line->addStretch(1);
    text->addWidget(status);
    // With a stretch of 1, the text takes the height left under the picture, whose own height
    // sizeChanged fixes.
    stack->addLayout(text, 1);
}

void OnBoardingCardNoActionView::sizeChanged()
{
    // The area is null until buildBody has run, so an earlier size change has nothing to adjust.
    // The half is an integer division: a height of 667 gives 333.
    if (m_imageArea) {
        m_imageArea->setFixedHeight(height() / 2);
    }
}

void OnBoardingCardNoActionView::onAppear()
{
    m_settings.setLastOnboardingStep(1);
}

} // namespace quillary
