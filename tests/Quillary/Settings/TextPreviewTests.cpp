/*
 * Drives the ten-tap gesture, the text preview that carries it and the step that hands a web page
 * to the browser. Time is simulated: the tests move their own `now` forward, so no pause is really
 * waited for. In the fixture a click on the viewport can be followed through the gesture to the
 * diagnose flag, the logged event and the feedback state. The analytics recorder and the browser
 * opener are process-wide, so each is reset once a test is done with it.
 */
#include "Quillary/Settings/SafariView.h"
#include "Quillary/Settings/TenTapGesture.h"
#include "Quillary/Settings/TextPreviewView.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/DebugLogStore.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Web/Browser.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using quillary::DebugLogStore;
using quillary::TenTapGesture;
using quillary::TextPreviewView;

namespace {

// Taps `count` times, each `gap` milliseconds after the one before; how many gestures completed.
int tapSeries(TenTapGesture &gesture, qint64 &now, int count, int gap)
{
    // `now` is passed by reference, so one series carries on where the last one stopped. The gap
    // also applies between the last tap of one call and the first of the next, which lets 9 taps
    // and then 1 form a single gesture.
    int completed = 0;
    for (int i = 0; i < count; ++i) {
        now += gap;
        completed += gesture.tapAt(now);
    }
    return completed;
}

} // namespace

TEST(TenTapGestureTest, TenTapsInARowCompleteAndAPauseStartsOver)
{
    int runs = 0;
    TenTapGesture gesture([&] { ++runs; });
    // Read at run time because the platform decides it. The quick series tap 100 ms apart, so they
    // need an interval of at least that length.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    EXPECT_EQ(gesture.interval(), interval);
    qint64 now = 1000000;
    EXPECT_EQ(tapSeries(gesture, now, 9, 100), 0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(tapSeries(gesture, now, 1, 100), 1);
    EXPECT_EQ(runs, 1);
    // The count starts again after each completed gesture: taps 10 and 20 complete, which takes
    // `runs` from 1 to 3.
    EXPECT_EQ(tapSeries(gesture, now, 20, 100), 2) << "twenty more taps are two gestures";
    // Nine quick taps, a pause longer than the interval, then nine more: nothing.
    EXPECT_EQ(tapSeries(gesture, now, 9, 100), 0);
    // One millisecond too late after nine taps, so this is tap 1 of a new row. The 8 and 1 that
    // follow make it ten, and `runs` ends at 1 + 2 + 1 = 4.
    EXPECT_EQ(tapSeries(gesture, now, 1, interval + 1), 0);
    EXPECT_EQ(gesture.count(), 1) << "the late tap starts a new count";
    EXPECT_EQ(tapSeries(gesture, now, 8, interval), 0) << "exactly the interval still counts";
    EXPECT_EQ(tapSeries(gesture, now, 1, interval), 1);
    EXPECT_EQ(runs, 4);
}

namespace {

class TextPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store reads and writes its flag through these two callbacks, so a test sees a switch
        // directly in `diagnose`.
        store.setDiagnoseStorage([this] { return diagnose; }, [this](bool on) { diagnose = on; });
        platform::Analytics::setShared(analytics);
    }
    void TearDown() override { platform::Analytics::setShared(nullptr); }

    // Clicks the text view's viewport `count` times, 50 ms apart on the gesture's clock.
    void click(TextPreviewView &view, int count)
    {
        // The clock reads the fixture's `now`, which survives between calls, so clicks from
        // separate calls still join into one row.
        view.gesture()->setClock([this] { return now; });
        for (int i = 0; i < count; ++i) {
            now += 50;
            QTest::mouseClick(view.textView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        }
    }

    int toggles() const
    {
        int count = 0;
        for (const auto &event : analytics->events()) {
            count += event.name
                == quillary::analyticsEventName(quillary::AnalyticsEvent::toggledDebugLogs);
        }
        return count;
    }

    bool diagnose = false;
    qint64 now = 0;
    DebugLogStore store;
    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
};

} // namespace

TEST_F(TextPreviewTest, TenClicksOnTheTextSwitchTheDiagnoseFlagAndTwentySwitchItBack)
{
    // Holds a tag, an entity and a heading mark: read as HTML or Markdown, it would not come back
    // unchanged from `toPlainText`.
    const QString licenses = QStringLiteral("<b>MIT</b> &amp; friends\n\n# not a heading");
    TextPreviewView view(licenses, store);
    view.resize(400, 300);
    view.show();
    EXPECT_EQ(view.textView()->toPlainText(), licenses) << "plain text, never HTML or Markdown";
    EXPECT_TRUE(view.textView()->isReadOnly());

    click(view, 9);
    EXPECT_FALSE(diagnose);
    EXPECT_EQ(toggles(), 0);
    click(view, 1);
    EXPECT_TRUE(diagnose);
    EXPECT_EQ(toggles(), 1);
    EXPECT_TRUE(view.feedback());
    store.add(quillary::AppLogger::LogLevel::info, "test", "kept while on");
    EXPECT_EQ(store.count(), 1u);

    click(view, 10);
    EXPECT_FALSE(diagnose);
    EXPECT_EQ(toggles(), 2);
    EXPECT_FALSE(view.feedback());
    store.add(quillary::AppLogger::LogLevel::info, "test", "ignored while off");
    // Switching off keeps the entry stored earlier and turns the new one away, so the count stays
    // at 1.
    EXPECT_EQ(store.count(), 1u);
    EXPECT_EQ(view.textView()->toPlainText(), licenses) << "the text never changes";
}

TEST_F(TextPreviewTest, AnEmptyTextStillTakesTheGestureOnItsPaddedArea)
{
    TextPreviewView view(QString(), store);
    view.resize(300, 200);
    view.show();
    EXPECT_EQ(view.textView()->document()->documentMargin(), TextPreviewView::padding);
    view.gesture()->setClock([this] { return now; });
    for (int i = 0; i < 10; ++i) {
        now += 50;
        // There is no text to hit here, so the click lands well away from the corner where text
        // would start.
        QTest::mouseClick(view.textView()->viewport(), Qt::LeftButton, {}, QPoint(250, 150));
    }
    EXPECT_TRUE(diagnose);
}

TEST(SafariViewTest, OnlyWebPagesGoToTheBrowserExactlyAsGiven)
{
    std::vector<QUrl> opened;
    platform::setBrowserOpener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    // Everything after `#` is the fragment, including the `?`. Decoding `%26` would turn `1%262`
    // into `1&2`, which the encoded comparison below would notice.
    const QUrl page("https://quillary.example.com/docs/placeholders#text?x=1%262");
    EXPECT_TRUE(quillary::SafariView(page).present());
    EXPECT_TRUE(quillary::SafariView(QUrl("http://example.org")).present());
    for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c",
                                "quillary://snippet?id=1", "ftp://example.org", ""}) {
        EXPECT_FALSE(quillary::SafariView(QUrl(refused)).present()) << refused;
    }
    // The opener holds a reference to the local `opened`, so it must be gone before this test
    // returns.
    platform::setBrowserOpener({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toEncoded(), page.toEncoded());
    EXPECT_EQ(quillary::SafariView(page).url(), page);
}
