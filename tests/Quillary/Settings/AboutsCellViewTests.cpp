/*
 * Tests the settings row and the icon style it is drawn with, using real widgets and rendered
 * images. The parts of a row are found by object name, which lets the tests tell a part that was
 * never built from one that is merely hidden. Taps are sent as real mouse and key events, so the
 * row's own event handling is covered along with its action. The icon is checked by sampling
 * pixels of the rendered picture.
 */
#include "Quillary/Foundation/AboutsCellView.h"
#include "Quillary/Foundation/ColorfulIconLabelStyle.h"

#include "tests/Platform/UI/Flush.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

using quillary::AboutsCellView;
using quillary::ColorfulIconLabelStyle;

namespace {

// Returns null when the row has no child label of that name.
QLabel *part(AboutsCellView &row, const char *name)
{
    return row.findChild<QLabel *>(QString::fromLatin1(name));
}

} // namespace

TEST(AboutsCellViewTest, OnlyTheGivenPartsAreShown)
{
    AboutsCellView bare(Qt::gray, QString(), "Font Size");
    EXPECT_EQ(part(bare, "aboutsCellIcon"), nullptr) << "an empty image name means no icon";
    // isHidden() reports an explicit hide. The row has not been shown yet, so isVisible() would be
    // false for each of its parts and prove nothing.
    EXPECT_TRUE(part(bare, "aboutsCellSubtitle")->isHidden());
    EXPECT_EQ(bare.value(), std::nullopt);
    EXPECT_TRUE(part(bare, "aboutsCellValue")->isHidden());

    AboutsCellView full(QColor("#3266a8"), "character.textbox", "Project Website",
                        "quillary.example.com", QString("13"));
    full.show();
    ASSERT_NE(part(full, "aboutsCellIcon"), nullptr);
    EXPECT_EQ(part(full, "aboutsCellIcon")->size(), QSize(28, 28));
    EXPECT_FALSE(part(full, "aboutsCellSubtitle")->isHidden());
    EXPECT_EQ(full.subtitle(), "quillary.example.com");
    EXPECT_EQ(full.value(), "13");
    // An empty value is still a value.
    full.setValue(QString());
    EXPECT_EQ(full.value(), QString());
    // Taking the value away is different from emptying it: the row now reports no value, where the
    // step before reported an empty one.
    full.setValue(std::nullopt);
    EXPECT_EQ(full.value(), std::nullopt);
}

TEST(AboutsCellViewTest, TheSubtitleIsSmallerAndTakesAtMostFiveLines)
{
    // Forty times 32 characters, 1280 in all, which is far more than five lines hold at the width
    // set below.
    const QString longText = QString("A subtitle that goes on and on. ").repeated(40);
    AboutsCellView row(Qt::blue, "at", "Title", longText);
    row.resize(320, 400);
    row.show();
    QLabel *subtitle = part(row, "aboutsCellSubtitle");
    EXPECT_EQ(subtitle->font().pixelSize(), AboutsCellView::subtitlePixelSize);
    EXPECT_TRUE(subtitle->wordWrap());
    EXPECT_LE(subtitle->height(), subtitle->fontMetrics().lineSpacing() * 5);
    // Together with the line above this pins the height to more than four and at most five lines;
    // the upper limit alone would also pass for a single line.
    EXPECT_GT(subtitle->height(), subtitle->fontMetrics().lineSpacing() * 4);
}

TEST(AboutsCellViewTest, ARowWithAnActionRunsItOncePerTapAndARowWithoutOneIgnoresTaps)
{
    int taps = 0;
    AboutsCellView button(Qt::gray, QString(), "Tap me", QString(), std::nullopt, Qt::AlignVCenter,
                          [&] { ++taps; });
    // The height of 44 matters below: the release at y = 200 has to fall outside the row.
    button.resize(300, 44);
    button.show();
    EXPECT_TRUE(button.isTappable());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // Only the left button counts as a tap, so the counter stays at 1.
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_EQ(taps, 1);
    // Pressed inside but released outside is no tap, as with any button.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 200));
    EXPECT_EQ(taps, 1);
    button.setFocus();
    // The space key does the same as a click.
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 2);

    AboutsCellView label(Qt::gray, QString(), "Author");
    label.show();
    EXPECT_FALSE(label.isTappable());
    QTest::mouseClick(&label, Qt::LeftButton);
    // Calls the tap directly, past the mouse handling. There is no action to run, so the call just
    // has to return.
    label.tap();
}

TEST(AboutsCellViewTest, TheAsynchronousFormReturnsAtOnceAndRunsItsTaskOnTheMainLoop)
{
    QStringList steps;
    AboutsCellView row(Qt::gray, QString(), "Export", QString(), std::nullopt, Qt::AlignVCenter,
                       AboutsCellView::AsyncAction {[&]() -> QCoro::Task<void> {
                           steps.append("started");
                           co_await QCoro::sleepFor(std::chrono::milliseconds(10));
                           steps.append("finished");
                       }});
    row.show();
    QTest::mouseClick(&row, Qt::LeftButton);
    // Added as soon as the click returns. It is expected in front of "started", which shows that
    // the task begins from the event loop and not inside the click.
    steps.append("tap returned");
    ASSERT_TRUE(waitWithDeletes([&] { return steps.size() == 3; }));
    EXPECT_EQ(steps, QStringList({"tap returned", "started", "finished"}));
}

TEST(ColorfulIconLabelStyleTest, TheSymbolSitsWhiteOnARoundedSquareOfTheColour)
{
    const QColor indigo(0x58, 0x56, 0xD6);
    // The size is a factor on a 28-point square with a corner radius of 7, so 2.0 gives 56 and 14.
    for (const qreal size : {1.0, 2.0}) {
        const ColorfulIconLabelStyle style(indigo, size);
        EXPECT_EQ(style.iconSize(), QSize(28 * size, 28 * size));
        EXPECT_EQ(style.cornerRadius(), 7 * size);
        // The 2 is the pixel ratio: the image has 28 * 2 = 56 pixels a side at size 1.0, and 112
        // at size 2.0.
        const QImage image = style.render("character.textbox", 2).toImage();
        ASSERT_EQ(image.size(), QSize(56 * size, 56 * size)) << "drawn for the screen's pixels";
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corners are rounded off";
        // Two pixels in from the middle of an edge lies inside the square but clear of the corners
        // and the symbol, so the plain colour must show there.
        EXPECT_EQ(image.pixelColor(image.width() / 2, 2).rgb(), indigo.rgb());
        EXPECT_EQ(image.pixelColor(2, image.height() / 2).rgb(), indigo.rgb());
        int white = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The condition adds 1 for each nearly white pixel; the limit of 240 leaves room
                // for smoothed edges.
                white += c.red() > 240 && c.green() > 240 && c.blue() > 240;
            }
        }
        EXPECT_GT(white, 20) << "the symbol is drawn in white";
    }
    // An unknown symbol name still gives the coloured square, just with nothing drawn on it.
    const QImage plain = ColorfulIconLabelStyle(indigo).render("no.such.symbol").toImage();
    EXPECT_EQ(plain.pixelColor(14, 14).rgb(), indigo.rgb());
}
