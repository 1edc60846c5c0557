/*
 * Tests a settings page with one switch, whose state is kept as text under a single key in the
 * shared suite. The tests build their stores first and a page over them next, since the page works
 * on the repository it is given. They then act by a mouse click, a refresh() or showing the page,
 * and compare the switch with the stored value and the logged events. The last two put the page
 * over a suite that is absent or cannot be written, where the error line matters too.
 */
#include "tests/Quillary/Settings/SettingsTestSupport.h"

#include "Quillary/Settings/GeneralConfigurationView.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/FormSwitch.h"
#include "Platform/UI/Window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <sys/stat.h>

using quillary::AnalyticsEvent;
using quillary::GeneralConfigurationView;
using quillary::testing::SettingsStores;
namespace strings = quillary::LocalizedStrings;

namespace {

// The tests write and read the suite directly under this key, so it has to stay equal to the one
// the page uses.
const QString key = QStringLiteral("track-usage-of-shared-snippets");

// Sends a mouse event to the inner button, so the change takes the same path as a user's click
// instead of setting the state from code. Both callers show the page first.
void click(GeneralConfigurationView &page)
{
    QTest::mouseClick(page.trackingSwitch()->toggle(), Qt::LeftButton);
}

// Finds the label by its object name. findChild() gives null when no label has that name, so the
// name here and in the page must change together.
QLabel *errorLine(GeneralConfigurationView &page)
{
    return page.findChild<QLabel *>(QStringLiteral("settingsErrorLine"));
}

} // namespace

TEST(GeneralConfigurationTest, OnlyTheExactYesReadsAsOn)
{
    SettingsStores stores;
    GeneralConfigurationView page(stores.sharedSettings);
    EXPECT_FALSE(page.trackingSwitch()->isOn()) << "a fresh install is off";
    // The one value that reads as on comes first, so "yes" in the next row has to turn the switch
    // off again. " YES" shows that the text is not trimmed, "1" and "true" that it is not
    // converted like a Boolean.
    const std::pair<QString, bool> cases[]
        = {{"YES", true}, {"yes", false},  {"Yes", false}, {"NO", false},
           {"1", false},  {"true", false}, {" YES", false}};
    for (const auto &[stored, on] : cases) {
        ASSERT_TRUE(stores.suiteDefaults->setValue(key, stored));
        page.refresh();
        EXPECT_EQ(page.trackingSwitch()->isOn(), on) << stored.toStdString();
    }
}

TEST(GeneralConfigurationTest, TheSwitchStoresTextAndLogsEveryChange)
{
    SettingsStores stores;
    GeneralConfigurationView page(stores.sharedSettings);
    page.show();
    click(page);
    EXPECT_TRUE(page.trackingSwitch()->isOn());
    EXPECT_EQ(stores.suiteDefaults->value(key), QVariant(QStringLiteral("YES")))
        << "the stored value is the text, not a Boolean";
    click(page);
    EXPECT_EQ(stores.suiteDefaults->value(key), QVariant(QStringLiteral("NO")));
    // The whole list is compared, so an extra event from building or showing the page would fail
    // here, as would a wrong order.
    EXPECT_EQ(
        stores.events(),
        (std::vector {SettingsStores::event(AnalyticsEvent::changedSharedUsageTracking, "YES"),
                      SettingsStores::event(AnalyticsEvent::changedSharedUsageTracking, "NO")}));
    EXPECT_TRUE(errorLine(page)->isHidden());
}

TEST(GeneralConfigurationTest, AValueChangedElsewhereShowsWhenThePageAppearsAgain)
{
    SettingsStores stores;
    auto *page = new GeneralConfigurationView(stores.sharedSettings);
    EXPECT_FALSE(page->trackingSwitch()->isOn());
    // Another writer of the suite (the share entry) turns it on while the page is not shown.
    quillary::SharedSettingsRepository other(
        platform::UserDefaults::atPath(stores.dir.filePath("group.json")));
    ASSERT_TRUE(other.setString(QStringLiteral("YES"), key));
    platform::Window window;
    window.setRootViewController(page);
    // No refresh() is called in this test: becoming visible has to be enough for the page to read
    // the suite again.
    window.makeKeyAndVisible();
    EXPECT_TRUE(page->trackingSwitch()->isOn());
}

TEST(GeneralConfigurationTest, WithoutTheSuiteTheSwitchIsDisabledAndTheErrorLineSaysWhy)
{
    SettingsStores stores(false);
    GeneralConfigurationView page(stores.sharedSettings);
    page.show();
    EXPECT_FALSE(page.trackingSwitch()->isOn());
    EXPECT_FALSE(page.trackingSwitch()->isEnabled());
    ASSERT_FALSE(errorLine(page)->isHidden());
    EXPECT_EQ(errorLine(page)->text(), strings::generalConfig::sharedSettingsUnavailable());
    // The model still logs a change it could not store, and stores nothing.
    EXPECT_FALSE(page.viewModel().setTrackingSharedUsage(true));
    EXPECT_FALSE(page.viewModel().isTrackingSharedUsage());
    // The event carries the value that was asked for, "YES", although the setter returned false
    // and the model still reads as off.
    EXPECT_EQ(
        stores.events(),
        (std::vector {SettingsStores::event(AnalyticsEvent::changedSharedUsageTracking, "YES")}));
}

TEST(GeneralConfigurationTest, AWriteTheSuiteRefusesIsShownWithItsReasonAndTheSwitchStaysOff)
{
    SettingsStores stores(false);
    // A pipe where the suite's file should be: it opens, but nothing can be written there.
    const QString path = stores.dir.filePath("piped.json");
    ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    // Opening works, so the switch is enabled, unlike in the test above; the failure comes only
    // with the first write.
    quillary::SharedSettingsRepository piped(platform::UserDefaults::atPath(path));
    GeneralConfigurationView page(piped);
    page.show();
    EXPECT_TRUE(page.trackingSwitch()->isEnabled());
    click(page);
    EXPECT_FALSE(page.trackingSwitch()->isOn()) << "the switch shows what is stored";
    ASSERT_FALSE(errorLine(page)->isHidden());
    // Formatting the message with an empty reason gives its fixed words, and trimming drops the
    // space left at the end. The greater length checked next proves that a reason follows them.
    EXPECT_TRUE(errorLine(page)->text().startsWith(
        strings::generalConfig::sharedSettingNotStored(QString()).trimmed()))
        << errorLine(page)->text().toStdString();
    EXPECT_GT(errorLine(page)->text().size(),
              strings::generalConfig::sharedSettingNotStored(QString()).size());
}
