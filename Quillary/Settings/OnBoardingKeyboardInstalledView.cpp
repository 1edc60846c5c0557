/*
 * Lays out the confirmation sheet from top to bottom in buildBody() and hands its two buttons'
 * clicks to callbacks taken at construction. The view doesn't close itself: the close button and
 * Done just run their callbacks, so dismissal is up to whoever supplied them. An empty callback
 * makes its button do nothing.
 */
#include "Quillary/Settings/OnBoardingKeyboardInstalledView.h"

#include "Quillary/Settings/OnBoardingButton.h"
#include "Quillary/Settings/OnBoardingLayout.h"

#include "Quillary/Foundation/CloseButton.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

OnBoardingKeyboardInstalledView::OnBoardingKeyboardInstalledView(std::function<void()> closeAction,
                                                                 std::function<void()> doneAction,
                                                                 QWidget *parent)
    : OnBoardingScreen(parent)
    , m_closeAction(std::move(closeAction))
    , m_doneAction(std::move(doneAction))
{
    setObjectName(QStringLiteral("onBoardingKeyboardInstalledView"));
}

void OnBoardingKeyboardInstalledView::buildBody(QWidget *content)
{
    namespace strings = LocalizedStrings::onboarding::keyboardExtension::success;
    auto *stack = new QVBoxLayout(content);
    stack->setSpacing(6);
    // On top of the default padding, the bottom gets 24 on a tablet and otherwise 14, or 0 without
    // a key window.
    stack->setContentsMargins(defaultPadding, 16, defaultPadding,
                              defaultPadding + onBoardingPadBottomPadding()
                                  + onBoardingPhoneBottomPadding());

    auto *header = new QHBoxLayout;
    // On a tablet this adds 8 to the top margin of 16, so the close button starts 24 down.
    header->setContentsMargins(0, onBoardingIsPad() ? padCloseButtonOffset : 0, 0, 0);
    header->addStretch(1);
    auto *close = new CloseButton(content);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        // The copy keeps the callable alive if running it destroys this view.
        if (const auto run = m_closeAction) {
            run();
        }
    });
    header->addWidget(close, 0, Qt::AlignTop);
    stack->addLayout(header);

    auto *check = new QLabel(content);
    check->setObjectName(QStringLiteral("installedCheck"));
    check->setFixedSize(80, 80);
    check->setPixmap(platform::Icons::named(QStringLiteral("checkmark.circle.fill"),
                                            platform::Colors::named(platform::Colors::SystemGreen))
                         .pixmap(80, 80));
    stack->addSpacing(20);
    stack->addWidget(check, 0, Qt::AlignHCenter);
    // Comes on top of the layout's own spacing of 6, so the title sits 18 below the check.
    stack->addSpacing(12);
    stack->addWidget(
        label(strings::title(), 28, QFont::Black, QStringLiteral("installedTitle"), content));
    stack->addSpacing(1);
    stack->addWidget(label(strings::description(), 14, QFont::Medium,
                           QStringLiteral("installedDescription"), content));
    stack->addSpacing(16);
    // Takes up the spare height, which holds Done at the bottom of the sheet.
    stack->addStretch(1);
    auto *done = new OnBoardingButton(LocalizedStrings::common::done(),
                                      OnBoardingFilledButtonStyle {}, content);
    done->setObjectName(QStringLiteral("doneButton"));
    connect(done, &QAbstractButton::clicked, this, [this] {
        if (const auto run = m_doneAction) {
            run();
        }
    });
    stack->addLayout(centred(done));
}

} // namespace quillary
