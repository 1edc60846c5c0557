/*
 * Resolves a named colour to its light or dark value, with the catalogue lookup put off until a
 * value is first asked for.
 */
#include "Quillary/Foundation/ColorAsset.h"

#include "Quillary/Foundation/AssetCatalog.h"

#include <QGuiApplication>
#include <QPalette>

namespace quillary {

ColorAsset::ColorAsset(QString name)
    : m_name(std::move(name))
{ }

QColor ColorAsset::color() const
{
    // Dark means a window colour in the lower half of the 0 to 255 lightness range. Without a GUI
    // application there is no palette to ask, and light is used.
    const bool dark = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return color(dark ? Scheme::dark : Scheme::light);
}

QColor ColorAsset::color(Scheme scheme) const
{
    return scheme == Scheme::dark ? dark() : light();
}

const QColor &ColorAsset::light() const
{
    load();
    return m_light;
}

const QColor &ColorAsset::dark() const
{
    load();
    return m_dark;
}

void ColorAsset::load() const
{
    // Runs once per object, even with several threads asking, so a missing colour logs one fault
    // here.
    std::call_once(m_loaded, [this] {
        if (const auto values = AssetCatalog::colorValues(m_name)) {
            m_light = values->light;
            m_dark = values->dark;
            return;
        }
        AssetCatalog::reportMissingColor(m_name);
        m_light = m_dark = AssetCatalog::fallbackColor();
    });
}

} // namespace quillary
