#pragma once

#include <QObject>

namespace platform {

enum class ColorScheme { Light, Dark };

// The app's light or dark appearance. Qt 6.4 cannot read the desktop's scheme, so it is an app
// setting; changing it repaints the application palette and tells every listener.
class Appearance : public QObject
{
    Q_OBJECT
public:
    static Appearance &shared();

    ColorScheme scheme() const { return m_scheme; }
    bool isDark() const { return m_scheme == ColorScheme::Dark; }
    void setScheme(ColorScheme scheme);

signals:
    void schemeChanged(platform::ColorScheme scheme);

private:
    Appearance() = default;
    void applyPalette();

    ColorScheme m_scheme = ColorScheme::Light;
    bool m_paletteApplied = false;

    friend class Colors;
};

} // namespace platform
