/*
 * Exercises the colour scheme, named colours, the app tint and the drawn icons. Scheme and tint
 * are shared by the whole process: changing the scheme updates the application palette and
 * notifies listeners, and named colours resolve against the current scheme unless one is passed.
 * Tests that change this state therefore set it back before they end.
 */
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
    // Starts from a known scheme. If Dark were already set, the switch below would be no change
    // and nothing would be recorded.
    appearance.setScheme(ColorScheme::Light);
    QList<ColorScheme> seen;
    auto connection = QObject::connect(&appearance, &Appearance::schemeChanged,
                                       [&](ColorScheme scheme) { seen.append(scheme); });
    appearance.setScheme(ColorScheme::Dark);
    appearance.setScheme(ColorScheme::Dark);
    EXPECT_EQ(seen, QList<ColorScheme>({ColorScheme::Dark})) << "no signal without a change";
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              Colors::named(Colors::SystemBackground, ColorScheme::Dark));
    // No scheme is passed, so the colour follows the current one: white on dark here, black after
    // the switch back.
    EXPECT_EQ(Colors::named(Colors::Label), QColor(Qt::white));
    appearance.setScheme(ColorScheme::Light);
    EXPECT_EQ(Colors::named(Colors::Label), QColor(Qt::black));
    // The listener writes to a local list, and the shared appearance object outlives this test, so
    // a connection left in place would write to a dead variable on the next change.
    QObject::disconnect(connection);
}

TEST(Colors, NamesAndStyleSheetForms)
{
    EXPECT_EQ(Colors::fromString("systemRed"), Colors::SystemRed);
    // An unknown name gives no value instead of some default colour.
    EXPECT_EQ(Colors::fromString("noSuchColour"), std::nullopt);
    EXPECT_EQ(Colors::css(QColor(255, 0, 0)), "#ff0000");
    // An opaque colour uses the short hex form. A translucent one needs rgba, with alpha on the 0
    // to 255 scale of QColor, not as a fraction.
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
    // The snippet screens' actions and the details panel's marks.
    for (const char *name : {"square.and.pencil", "eye", "doc.on.doc", "folder", "key", "tag",
                             "text.bubble", "person.2"}) {
        EXPECT_TRUE(Icons::isDrawn(QString::fromLatin1(name))) << name;
    }
    // The cloud status button's states.
    for (const char *name : {"icloud", "checkmark.icloud", "exclamationmark.icloud",
                             "arrow.trianglehead.2.clockwise.rotate.90.icloud"}) {
        EXPECT_TRUE(Icons::isDrawn(QString::fromLatin1(name))) << name;
    }
    const QImage image = Icons::named("plus", QColor(255, 0, 0)).pixmap(24, 24).toImage();
    // The two strokes of the plus cross at the centre of the 24 by 24 picture, so that pixel has
    // the requested colour, while the corner stays transparent.
    EXPECT_EQ(image.pixelColor(12, 12).red(), 255);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

} // namespace

TEST(Colors, AnAppTintReplacesTheSystemBlueInThePalette)
{
    // Both blues are read before the tint changes, since they are what the tint is set back to at
    // the end.
    const QColor blueLight = Colors::named(Colors::SystemBlue, ColorScheme::Light);
    const QColor blueDark = Colors::named(Colors::SystemBlue, ColorScheme::Dark);
    Colors::setTint(QColor(0x5B, 0x5F, 0xC7), QColor(0x8A, 0x8D, 0xF0));
    EXPECT_EQ(Colors::named(Colors::Tint, ColorScheme::Light), QColor(0x5B, 0x5F, 0xC7));
    EXPECT_EQ(Colors::named(Colors::Tint, ColorScheme::Dark), QColor(0x8A, 0x8D, 0xF0));
    // The tint is a separate colour: setting it leaves the system blue as it was.
    EXPECT_EQ(Colors::named(Colors::SystemBlue, ColorScheme::Light), blueLight);
    // The palette is read after a scheme change, which is when it gets its colours, and the tint
    // variant must match the scheme: the second colour for Dark, the first for Light.
    Appearance::shared().setScheme(ColorScheme::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0x8A, 0x8D, 0xF0));
    Appearance::shared().setScheme(ColorScheme::Light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Link), QColor(0x5B, 0x5F, 0xC7));
    // Back to the kit's own tint for whatever runs after in this process.
    Colors::setTint(blueLight, blueDark);
    // Light is already current, and setting the same scheme again is no change. Going through Dark
    // makes both calls real switches, so the palette ends up Light with the restored tint.
    Appearance::shared().setScheme(ColorScheme::Dark);
    Appearance::shared().setScheme(ColorScheme::Light);
}
