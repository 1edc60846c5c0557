/*
 * Builds a card with a picture above and two buttons below, the filled one for the card's action
 * and the plain one for moving on. What the buttons do comes entirely from closures in the record,
 * which is fixed at construction. When the card appears it stores a step number that tells the
 * coordinator how far to rebuild the flow at the next start.
 */
#include "Quillary/Settings/OnBoardingCardView.h"

#include "Quillary/Settings/OnBoardingButton.h"
#include "Quillary/Settings/OnBoardingImageView.h"
#include "Quillary/Settings/OnBoardingLayout.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

// The repository is kept as a reference and has to outlive the screen; the record is moved in and
// belongs to it.
OnBoardingCardView::OnBoardingCardView(OnBoardingCard data, SettingsRepositoryProtocol &settings,
                                       QWidget *parent)
    : OnBoardingScreen(parent)
    , m_data(std::move(data))
    , m_settings(settings)
{
    setObjectName(QStringLiteral("onBoardingCardView"));
}

void OnBoardingCardView::buildBody(QWidget *content)
{
    const bool pad = onBoardingIsPad();
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_imageArea = new QWidget(content);
    auto *imageLayout = new QVBoxLayout(m_imageArea);
    imageLayout->setContentsMargins(0, 0, 0, onBoardingPadBottomPadding());
    auto *image
        = new OnBoardingImageView(m_data.imageName, OnBoardingImageView::Mode::fit, m_imageArea);
    image->setBackground(onBoardingImageBackground());
    image->setAnchor(OnBoardingImageView::Anchor::bottom);
    // A tablet's picture is 160 wider than its area and sits 80 to the left of centre; a
    // phone's is raised by 24.
    image->setOutset(pad ? QMargins(160, 0, 0, 0) : QMargins(0, 24, 0, 0));
    imageLayout->addWidget(image);
    stack->addWidget(m_imageArea);

    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    text->setContentsMargins(defaultPadding, 24, defaultPadding,
                             onBoardingPadBottomPadding() + onBoardingPhoneBottomPadding());
    text->addWidget(label(m_data.title, 26, QFont::Black, QStringLiteral("cardTitle"), content));
    QLabel *description = label(m_data.description, 14, QFont::Medium,
                                QStringLiteral("cardDescription"), content, 3);
    description->setContentsMargins(0, 12, 0, 0);
    text->addWidget(description);
    // Absorbs the spare height, so both buttons stay at the bottom however short the description
    // is.
    text->addStretch(1);
    auto *action
        = new OnBoardingButton(m_data.actionButtonTitle, OnBoardingFilledButtonStyle {}, content);
    action->setObjectName(QStringLiteral("cardActionButton"));
    connect(action, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may take this screen away.
        if (const auto run = m_data.buttonAction) {
            run();
        }
    });
    text->addLayout(centred(action));
    auto *next
        = new OnBoardingButton(m_data.nextButtonTitle, OnBoardingPlainButtonStyle {}, content);
    next->setObjectName(QStringLiteral("cardNextButton"));
    connect(next, &QAbstractButton::clicked, this, [this] {
        // Copied for the same reason as the action above; an empty closure leaves the button
        // without effect.
        if (const auto run = m_data.nextAction) {
            run();
        }
    });
    text->addLayout(centred(next));
    stack->addLayout(text, 1);
}

void OnBoardingCardView::sizeChanged()
{
    // Size changes can come before buildBody has created the area. Afterwards it gets half the
    // screen's height, rounded down, and the text column fills the rest.
    if (m_imageArea) {
        m_imageArea->setFixedHeight(height() / 2);
    }
}

void OnBoardingCardView::onAppear()
{
    // The card is recognised by its title, which must come from the same localized string as the
    // one compared here. A card with other text counts as step 3, and on resuming that brings back
    // both cards instead of just the first.
    m_settings.setLastOnboardingStep(
        m_data.title == LocalizedStrings::onboarding::actionExtension::title() ? 2 : 3);
}

} // namespace quillary
