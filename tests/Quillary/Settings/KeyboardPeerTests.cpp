// Another process plays the custom keyboard: python3 reads and writes the app's settings files
// knowing only their documented format and lock, while this process runs the app's side.

#include "tests/Quillary/Settings/KeyboardTestSupport.h"

#include "Quillary/App/AppActivation.h"
#include "Quillary/Foundation/CustomKeyboard.h"
#include "Quillary/Settings/KeyboardAnalyticsBridge.h"

#include "Platform/Notifications/NotificationCenter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace quillary;
using quillary::testing::KeyboardStores;
using quillary::testing::peerReads;
using quillary::testing::peerScript;
using quillary::testing::peerSets;
using quillary::testing::typed;

namespace {

// A file that can't be opened gives the same empty array as an empty file. The test below compares
// one reading from before with one from after, so a file that had content and then vanished would
// still show as a difference.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(KeyboardPeer, LegacyTitlesTheKeyboardLeftAreConvertedInTheSuiteOnly)
{
    KeyboardStores stores;
    peerSets(stores.suitePath, "keyboardLayout", "string", "\"AZERTY\"");
    peerSets(stores.suitePath, "keyboardStartScreen", "string", "\"Recherche\"");
    peerSets(stores.standardPath, "keyboardLayout", "integer", "3");
    peerSets(stores.standardPath, "keyboardStartScreen", "integer", "4");
    // Taken after the peer's writes and before the repository is built, because building it is
    // what converts. The comparison at the end is by bytes, so a rewrite of the standard file that
    // changed anything in it would show.
    const QByteArray standardBefore = contents(stores.standardPath);

    // Construction turns the suite's "AZERTY" into the integer 2, so the peer has to write before
    // this line and read after it.
    const auto repository = stores.repository();
    const QJsonObject suite = peerReads(stores.suitePath);
    EXPECT_EQ(suite["keyboardLayout"].toObject(), typed("integer", 2));
    EXPECT_EQ(repository.keyboardLayout(), KeyboardLayoutMode::azerty);
    // A title of another language stays as it is and reads as the default; the standard store's
    // integer under the same key is not asked.
    EXPECT_EQ(suite["keyboardStartScreen"].toObject(), typed("string", "Recherche"));
    EXPECT_EQ(repository.keyboardStartScreen(), KeyboardStartScreen::default_);
    EXPECT_EQ(contents(stores.standardPath), standardBefore);
}

TEST(KeyboardPeer, TheKeyboardReadsExactTypesAndTheAppSeesItsChanges)
{
    KeyboardStores stores;
    auto repository = stores.repository();
    repository.setAutoDismiss(true);
    repository.setSortOrder(KeyboardSortOrder::usage);
    repository.setKeyboardKeywordPrefix(QStringLiteral("€"));
    repository.setSnippetListMode(SnippetListMode::keywordAndCollection);
    repository.setPinnedSnippets({"id-1", "id-2"});
    repository.setKeyboardStartCollection(QStringLiteral("Café"));
    // A setter writes both files, so either one must show the same types and values. The sort
    // order is stored as a number, usage being 4, while the list mode is stored by its name.
    for (const QString &file : {stores.suitePath, stores.standardPath}) {
        SCOPED_TRACE(file.toStdString());
        const QJsonObject read = peerReads(file);
        EXPECT_EQ(read["autoDismiss"].toObject(), typed("bool", true));
        EXPECT_EQ(read["sortOrder"].toObject(), typed("integer", 4));
        EXPECT_EQ(read["keyboardKeywordPrefix"].toObject(), typed("string", "€"));
        EXPECT_EQ(read["snippetListMode"].toObject(), typed("string", "keywordAndCollection"));
        EXPECT_EQ(read["keyboardStartCollection"].toObject(), typed("string", "Café"));
        EXPECT_EQ(read["pinnedSnippets"].toObject(),
                  typed("array", QJsonArray {typed("string", "id-1"), typed("string", "id-2")}));
    }

    // Only the suite changes here; the standard file still holds the true written above. Reading
    // false through the same repository shows that the suite is asked first and that the earlier
    // value was not kept in memory.
    peerSets(stores.suitePath, "autoDismiss", "bool", "false");
    EXPECT_FALSE(repository.autoDismiss());
    peerSets(stores.suitePath, "keyboardLayout", "integer", "1");
    EXPECT_EQ(repository.keyboardLayout(), KeyboardLayoutMode::qwertz);
}

TEST(KeyboardPeer, EventsQueuedWhileTheAppFlushesAreEachForwardedOnceInOrder)
{
    KeyboardStores stores;
    constexpr int count = 500;
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {peerScript(), QStringLiteral("append"), stores.suitePath,
                  QStringLiteral("keyboard-events"), QString::number(count)});
    ASSERT_TRUE(python.waitForStarted());
    platform::RecordingAnalytics analytics;
    int flushes = 0;
    for (;;) {
        // Looked at before the flush, not after it. If python has already ended here, all its
        // names are in the file and the flush below takes the rest. Checked after the flush, names
        // appended between that flush and the exit would be left behind.
        const bool done = python.state() == QProcess::NotRunning;
        flushKeyboardAnalyticsEvents(stores.suite.get(), &analytics);
        ++flushes;
        if (done) {
            break;
        }
        // No event loop runs here, so this wait of at most 5 ms is what lets QProcess notice the
        // exit and update its state.
        python.waitForFinished(5);
    }
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const auto events = analytics.events();
    // A name lost or forwarded twice changes this count. It is an assert because the loop below
    // indexes up to count.
    ASSERT_EQ(events.size(), std::size_t(count)) << flushes << " flushes";
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(events[std::size_t(i)].name, QStringLiteral("event-%1").arg(i));
    }
    EXPECT_FALSE(peerReads(stores.suitePath).contains("keyboard-events"));
    // More than one flush means that python had not been seen to end at the first look, so the
    // flushing did not simply start after the last append.
    EXPECT_GT(flushes, 1);
}

TEST(KeyboardPeer, AppleKeyboardsInTheStandardFileInstallsTheKeyboard)
{
    KeyboardStores stores;
    const auto standard = platform::UserDefaults::atPath(stores.standardPath);
    EXPECT_FALSE(isCustomKeyboardInstalled(*standard));
    // The UserDefaults object opened before this write must see the new list, since it is asked
    // again below without being reopened.
    peerSets(stores.standardPath, "AppleKeyboards", "array",
             R"([{"type": "string", "value": "en_US@sw=QWERTY"},
                 {"type": "string", "value": "renvaldor.Quillary.Quillary-Keyboard"}])");
    EXPECT_TRUE(isCustomKeyboardInstalled(*standard));
}
