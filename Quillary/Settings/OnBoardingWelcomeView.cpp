/*
 * Stacks an icon, two texts and a button in a column at most 600 wide, using the base class's
 * label() and centred() helpers. The base class calls buildBody() for each build, so it must
 * create everything afresh, while the action and the settings reference stay in the screen across
 * builds.
 */
#include "Quillary/Settings/OnBoardingWelcomeView.h"

#include "Quillary/Settings/OnBoardingButton.h"
#include "Quillary/Settings/OnBoardingImageView.h"
#include "Quillary/Settings/OnBoardingLayout.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

OnBoardingWelcomeView::OnBoardingWelcomeView(std::function<void()> doneAction,
                                             SettingsRepositoryProtocol &settings, QWidget *parent)
    : OnBoardingScreen(parent)
    , m_doneAction(std::move(doneAction))
    , m_settings(settings)
{
    setObjectName(QStringLiteral("onBoardingWelcomeView"));
}

void OnBoardingWelcomeView::buildBody(QWidget *content)
{
    namespace strings = LocalizedStrings::onboarding::welcome;
    auto *outer = new QHBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(content);
    column->setMaximumWidth(600);
    outer->addWidget(column);
    auto *stack = new QVBoxLayout(column);
    // The bottom margin adds up to 16 + 24 = 40 on a tablet, 16 + 14 = 30 on a phone with a top
    // inset below 44, and 16 on other phones.
    stack->setContentsMargins(defaultPadding, defaultPadding, defaultPadding,
                              defaultPadding + onBoardingPadBottomPadding()
                                  + onBoardingPhoneBottomPadding());
    // This stretch and the equal one after the description share the spare height, which centres
    // the icon and texts and keeps the button at the bottom.
    stack->addStretch(1);
    auto *icon = new OnBoardingImageView(QStringLiteral("quillaryIcon"),
                                         OnBoardingImageView::Mode::fit, column);
    icon->setObjectName(QStringLiteral("welcomeIcon"));
    icon->setFixedSize(120, 120);
    stack->addWidget(icon, 0, Qt::AlignHCenter);
    stack->addSpacing(18);
    stack->addWidget(
        label(strings::title(), 30, QFont::Bold, QStringLiteral("welcomeTitle"), column));
    stack->addSpacing(14);
    stack->addWidget(label(strings::description(), 16, QFont::Medium,
                           QStringLiteral("welcomeDescription"), column, 2));
    stack->addStretch(1);
    auto *button = new OnBoardingButton(strings::button(), OnBoardingFilledButtonStyle {}, column);
    button->setObjectName(QStringLiteral("welcomeButton"));
    connect(button, &QAbstractButton::clicked, this, [this] {
        // The action runs from a copy, so the callable stays alive even if running it destroys
        // this screen. An empty action makes the click do nothing.
        if (const auto run = m_doneAction) {
            run();
        }
    });
    stack->addLayout(centred(button));
}

void OnBoardingWelcomeView::onAppear()
{
    m_settings.setLastOnboardingStep(0);
}

} // namespace quillary
