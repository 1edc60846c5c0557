/*
 * Holds the application's light or dark scheme and turns it into a Qt palette. A change stores the
 * scheme, rebuilds the palette and then signals listeners, in that order, so a listener already
 * sees the new scheme and palette.
 */
#include "Platform/UI/Appearance.h"

#include "Platform/UI/Colors.h"

#include <QApplication>
#include <QPalette>

namespace platform {

Appearance &Appearance::shared()
{
    // Allocated once and not deleted, so the reference stays usable while other static objects are
    // being destroyed at exit.
    static Appearance *instance = new Appearance;
    return *instance;
}

void Appearance::setScheme(ColorScheme scheme)
{
    // The starting scheme is Light, so without the second condition a first call with Light would
    // return early and the palette would never be set.
    if (scheme == m_scheme && m_paletteApplied) {
        return;
    }
    m_scheme = scheme;
    applyPalette();
    emit schemeChanged(scheme);
}

void Appearance::applyPalette()
{
    // Palettes need a widget application. Without one the flag stays false, so a later call with
    // the same scheme tries again.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        return;
    }
    QPalette palette;
    palette.setColor(QPalette::Window, Colors::named(Colors::SystemBackground));
    palette.setColor(QPalette::Base, Colors::named(Colors::SystemBackground));
    palette.setColor(QPalette::AlternateBase, Colors::named(Colors::SecondarySystemBackground));
    palette.setColor(QPalette::WindowText, Colors::named(Colors::Label));
    palette.setColor(QPalette::Text, Colors::named(Colors::Label));
    palette.setColor(QPalette::ButtonText, Colors::named(Colors::Tint));
    palette.setColor(QPalette::Button, Colors::named(Colors::SecondarySystemBackground));
    palette.setColor(QPalette::PlaceholderText, Colors::named(Colors::TertiaryLabel));
    palette.setColor(QPalette::Highlight, Colors::named(Colors::Tint));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, Colors::named(Colors::SecondarySystemBackground));
    palette.setColor(QPalette::ToolTipText, Colors::named(Colors::Label));
    palette.setColor(QPalette::Link, Colors::named(Colors::Tint));
    QApplication::setPalette(palette);
    m_paletteApplied = true;
}

} // namespace platform
