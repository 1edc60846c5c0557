/*
 * Sets up a flat, left-aligned text button, red when destructive and tinted otherwise.
 */
#include "Platform/UI/FormButton.h"

#include "Platform/UI/Colors.h"

namespace platform {

FormButton::FormButton(const QString &title, bool destructive, QWidget *parent)
    : QPushButton(title, parent)
    , m_destructive(destructive)
{
    setObjectName(QStringLiteral("formButton"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    // The colours are looked up once, for the scheme and tint in force now, and written into the
    // style sheet as fixed text, so setTint() has to come before construction.
    const QColor color = Colors::named(destructive ? Colors::SystemRed : Colors::Tint);
    setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; "
                                 "padding-left: 16px; background: transparent; }"
                                 "QPushButton:disabled { color: %2; }")
                      .arg(Colors::css(color), Colors::css(Colors::named(Colors::TertiaryLabel))));
}

} // namespace platform
