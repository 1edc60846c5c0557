/*
 * Resolves a colour name to one of two fixed values, picked by the colour scheme. Both named()
 * overloads end in pairFor(), which holds the values and lets the app's tint, kept in one static
 * shared by all callers, replace the built-in one. The result is a plain QColor, so a colour
 * fetched earlier does not follow a later change of scheme or tint.
 */
#include "Platform/UI/Colors.h"

#include <QHash>

namespace platform {

namespace {

struct Pair
{
    QColor light;
    QColor dark;
};

// Empty until setTint() is called, which is how pairFor() tells an app tint from the default.
std::optional<Pair> &tintOverride()
{
    static std::optional<Pair> tint;
    return tint;
}

Pair pairFor(Colors::Name name)
{
    // Only Tint is replaced. SystemBlue shares its default value below but stays blue after
    // setTint().
    if (name == Colors::Tint && tintOverride()) {
        return *tintOverride();
    }
    switch (name) {
    case Colors::Label:
        return {QColor(0, 0, 0), QColor(255, 255, 255)};
    case Colors::SecondaryLabel:
        // The fourth number is alpha out of 255: 153 is 60 percent opaque.
        return {QColor(60, 60, 67, 153), QColor(235, 235, 245, 153)};
    case Colors::TertiaryLabel:
        return {QColor(60, 60, 67, 76), QColor(235, 235, 245, 76)};
    case Colors::SystemBackground:
        return {QColor(255, 255, 255), QColor(0, 0, 0)};
    case Colors::SecondarySystemBackground:
        return {QColor(242, 242, 247), QColor(28, 28, 30)};
    case Colors::GroupedBackground:
        return {QColor(242, 242, 247), QColor(0, 0, 0)};
    case Colors::Separator:
        return {QColor(60, 60, 67, 73), QColor(84, 84, 88, 153)};
    case Colors::Tint:
    case Colors::SystemBlue:
        return {QColor(0, 122, 255), QColor(10, 132, 255)};
    case Colors::SystemGreen:
        return {QColor(52, 199, 89), QColor(48, 209, 88)};
    case Colors::SystemOrange:
        return {QColor(255, 149, 0), QColor(255, 159, 10)};
    case Colors::SystemRed:
        return {QColor(255, 59, 48), QColor(255, 69, 58)};
    case Colors::SystemPurple:
        return {QColor(175, 82, 222), QColor(191, 90, 242)};
    case Colors::SystemGray:
        return {QColor(142, 142, 147), QColor(142, 142, 147)};
    case Colors::SystemPink:
        return {QColor(255, 45, 85), QColor(255, 55, 95)};
    }
    // Reached only by a value outside the enum; the switch has no default case.
    return {QColor(0, 0, 0), QColor(255, 255, 255)};
}

} // namespace

void Colors::setTint(const QColor &light, const QColor &dark)
{
    tintOverride() = Pair {light, dark};
}

QColor Colors::named(Name name)
{
    return named(name, Appearance::shared().scheme());
}

QColor Colors::named(Name name, ColorScheme scheme)
{
    const Pair pair = pairFor(name);
    return scheme == ColorScheme::Dark ? pair.dark : pair.light;
}

std::optional<Colors::Name> Colors::fromString(const QString &name)
{
    static const QHash<QString, Name> names = {
        {QStringLiteral("label"), Label},
        {QStringLiteral("secondaryLabel"), SecondaryLabel},
        {QStringLiteral("tertiaryLabel"), TertiaryLabel},
        {QStringLiteral("systemBackground"), SystemBackground},
        {QStringLiteral("secondarySystemBackground"), SecondarySystemBackground},
        {QStringLiteral("groupedBackground"), GroupedBackground},
        {QStringLiteral("separator"), Separator},
        {QStringLiteral("tint"), Tint},
        {QStringLiteral("systemBlue"), SystemBlue},
        {QStringLiteral("systemGreen"), SystemGreen},
        {QStringLiteral("systemOrange"), SystemOrange},
        {QStringLiteral("systemRed"), SystemRed},
        {QStringLiteral("systemPurple"), SystemPurple},
        {QStringLiteral("systemGray"), SystemGray},
        {QStringLiteral("systemPink"), SystemPink},
    };
    // A miss has to be told apart from a hit: value() would return the enum's zero, which is
    // Label. The match is case-sensitive.
    const auto it = names.constFind(name);
    if (it == names.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QString Colors::css(const QColor &color)
{
    // The short form has no alpha, so it serves opaque colours only. Light SystemRed gives
    // "#ff3b30", while light SecondaryLabel gives "rgba(60, 60, 67, 153)", with alpha as 0 to 255
    // and not as a fraction.
    if (color.alpha() == 255) {
        return color.name(QColor::HexRgb);
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace platform
