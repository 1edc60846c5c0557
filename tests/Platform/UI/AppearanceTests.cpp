#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Appearance, SwitchingSchemesRepaintsThePaletteAndTellsListeners)
{
    Appearance &appearance = Appearance::shared();
    appearance.setScheme(ColorScheme::Light);
    QList<ColorScheme> seen;
    auto connection = QObject::connect(&appearance, &Appearance::schemeChanged,
                                       [&](ColorScheme scheme) { seen.append(scheme); });
    appearance.setScheme(ColorScheme::Dark);
    appearance.setScheme(ColorScheme::Dark);
    EXPECT_EQ(seen, QList<ColorScheme>({ColorScheme::Dark})) << "no signal without a change";
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              Colors::named(Colors::SystemBackground, ColorScheme::Dark));
    EXPECT_EQ(Colors::named(Colors::Label), QColor(Qt::white));
    appearance.setScheme(ColorScheme::Light);
    EXPECT_EQ(Colors::named(Colors::Label), QColor(Qt::black));
    QObject::disconnect(connection);
}

TEST(Colors, NamesAndStyleSheetForms)
{
    EXPECT_EQ(Colors::fromString("systemRed"), Colors::SystemRed);
    EXPECT_EQ(Colors::fromString("noSuchColour"), std::nullopt);
    EXPECT_EQ(Colors::css(QColor(255, 0, 0)), "#ff0000");
    EXPECT_EQ(Colors::css(QColor(0, 0, 0, 77)), "rgba(0, 0, 0, 77)");
}

TEST(Icons, DrawnSymbolsPaintInTheirColour)
{
    EXPECT_TRUE(Icons::isDrawn("xmark"));
    EXPECT_FALSE(Icons::isDrawn("no.such.symbol"));
    // The editor's formatting strip.
    for (const char *name : {"character.textbox", "bold", "italic", "minus", "plus"}) {
        EXPECT_TRUE(Icons::isDrawn(QString::fromLatin1(name))) << name;
    }
    // The form rows' disclosure mark and the template editor's open and close buttons.
    for (const char *name :
         {"chevron", "rectangle.arrowtriangle.2.outward", "rectangle.arrowtriangle.2.inward"}) {
        EXPECT_TRUE(Icons::isDrawn(QString::fromLatin1(name))) << name;
    }
    const QImage image = Icons::named("plus", QColor(255, 0, 0)).pixmap(24, 24).toImage();
    EXPECT_EQ(image.pixelColor(12, 12).red(), 255);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

} // namespace
