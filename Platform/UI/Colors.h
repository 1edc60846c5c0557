#pragma once

#include "Platform/UI/Appearance.h"

#include <QColor>
#include <QString>

#include <optional>

namespace platform {

// Named colours with a light and a dark value, so screens say what a colour is for, not its value.
class Colors
{
public:
    enum Name {
        Label,
        SecondaryLabel,
        TertiaryLabel,
        SystemBackground,
        SecondarySystemBackground,
        GroupedBackground,
        Separator,
        Tint,
        SystemBlue,
        SystemGreen,
        SystemOrange,
        SystemRed,
        SystemPurple,
        SystemGray,
        SystemPink,
    };

    static QColor named(Name name);
    static QColor named(Name name, ColorScheme scheme);
    // The same by the name screens write ("label", "systemRed", ...); none for an unknown name.
    static std::optional<Name> fromString(const QString &name);
    // The app's own tint in place of the system blue, for every screen (a window's tint colour).
    // Set it before the palette is applied (Appearance::setScheme).
    static void setTint(const QColor &light, const QColor &dark);
    // "#rrggbb" or "rgba(r, g, b, a)" for style sheets.
    static QString css(const QColor &color);
};

} // namespace platform
