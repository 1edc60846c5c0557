/*
 * Tests the debug log screen from its model up to its widgets. The fixture fills a store with four
 * entries; the model takes them over, filters them by text and level, and exports the filtered
 * list to a file in the runtime folder of a temporary container. The export tests look at the
 * file's name, content and permissions and at what happens to other things lying in that folder.
 * The last test drives the real widgets through the same steps.
 */
#include "Quillary/Foundation/DebugLogsViewModel.h"
#include "Quillary/Foundation/DebugLogExport.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/DebugLogsView.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screenshot.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/UI/Flush.h"
#include "tests/support/TempContainer.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace quillary;
using Level = AppLogger::LogLevel;

namespace {

class DebugLogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag has to be on before the adds, or the store would keep none of them.
        store.setDiagnose(true);
        store.add(Level::info, "network", "Request sent");
        // Capital "NET" in a message, and below "Networking" in a category, let one lower-case
        // filter test both fields and the ignoring of letter case.
        store.add(Level::error, "database", "NET failure on save");
        store.add(Level::fault, "cloud", "Crash\nsecond line");
        store.add(Level::debug, "Networking", "quiet");
    }

    QString exportFolder() const { return QDir(container.runtimeDir()).filePath("quillary"); }

    static QString readAll(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened fails the test but does not stop it; the caller then gets
        // an empty text.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    // Declared before the store, so the container exists first and is destroyed last.
    testsupport::TempContainer container;
    DebugLogStore store;
};

QStringList messages(const std::vector<LogEntry> &entries)
{
    QStringList result;
    for (const LogEntry &entry : entries) {
        result.append(entry.message);
    }
    return result;
}

TEST_F(DebugLogsTest, FiltersByTextInMessageOrCategoryAndByExactLevel)
{
    DebugLogsViewModel model(store);
    EXPECT_EQ(model.allEntries.value().size(), 4u);
    // Matches the category "network", the message starting with "NET" and the category
    // "Networking". The crash entry has "net" in neither field.
    model.filterText.set("net");
    EXPECT_EQ(messages(model.filteredEntries()),
              QStringList({"Request sent", "NET failure on save", "quiet"}));
    model.filterText.set("");
    model.selectedLevel.set(Level::error);
    EXPECT_EQ(messages(model.filteredEntries()), QStringList({"NET failure on save"}));
    // The error level is still selected, and its entry has no space before "NET". Trimming the
    // filter would have found it.
    model.filterText.set(" net");
    EXPECT_TRUE(model.filteredEntries().empty()) << "the filter is not trimmed";
}

TEST_F(DebugLogsTest, NewEntriesArriveOnTheMainQueueAndTheListIsCapped)
{
    DebugLogsViewModel model(store);
    store.add(Level::warning, "ai", "late");
    // The entry reaches the model only when the main queue runs, so the test has to turn the event
    // loop instead of checking at once.
    ASSERT_TRUE(testsupport::waitUntil([&]() { return model.allEntries.value().size() == 5; }));
    EXPECT_EQ(model.allEntries.value().back().message, "late");
    // Appends straight to the model, past the store and the queue. Five entries are there already,
    // so a full cap's worth of new ones pushes all five out and leaves "0" at the front.
    for (std::size_t i = 0; i < DebugLogStore::maxEntries; ++i) {
        model.append(LogEntry::make(Level::debug, "x", QString::number(i)));
    }
    EXPECT_EQ(model.allEntries.value().size(), DebugLogStore::maxEntries);
    EXPECT_EQ(model.allEntries.value().back().message,
              QString::number(DebugLogStore::maxEntries - 1));
    EXPECT_EQ(model.allEntries.value().front().message, "0");
}

TEST_F(DebugLogsTest, ClearEmptiesTheStoreAndTheScreen)
{
    DebugLogsViewModel model(store);
    model.clear();
    EXPECT_TRUE(model.allEntries.value().empty());
    EXPECT_EQ(store.count(), 0u);
}

TEST_F(DebugLogsTest, ExportWritesTheShownEntriesPrivately)
{
    DebugLogsViewModel model(store);
    model.filterText.set("net");
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 0));
    // The date is passed in, which makes the file name predictable.
    const auto result = model.exportLogs(now);
    ASSERT_TRUE(result.path) << result.error.toStdString();
    EXPECT_EQ(QFileInfo(*result.path).fileName(), "quillary_logs_2026_03_04.txt");
    EXPECT_EQ(QFileInfo(*result.path).absolutePath(), QFileInfo(exportFolder()).absoluteFilePath());
    EXPECT_EQ(readAll(*result.path), DebugLogExport::text(model.filteredEntries()));
    // In Qt's permission flags these bits are read, write and execute for the group and for
    // others; all six must be off.
    EXPECT_EQ(QFileInfo(*result.path).permissions() & 0x0077, 0) << "no one else may read it";
    EXPECT_EQ(QFile::permissions(exportFolder()) & 0x0077, 0);
}

TEST_F(DebugLogsTest, ExportKeepsSeveralLinesAndAnEmptyListGivesAnEmptyFile)
{
    DebugLogsViewModel model(store);
    model.selectedLevel.set(Level::fault);
    // The message's own line break is written unchanged, so one entry takes two lines in the file.
    const auto lines = model.exportLogs();
    ASSERT_TRUE(lines.path);
    EXPECT_TRUE(readAll(*lines.path).endsWith(" | FAULT | cloud | Crash\nsecond line"));
    model.filterText.set("nothing matches");
    // An empty result is still a successful export: the path is set and the file has no content.
    const auto empty = model.exportLogs();
    ASSERT_TRUE(empty.path);
    EXPECT_EQ(readAll(*empty.path), QString());
}

TEST_F(DebugLogsTest, ExportReplacesEarlierExportsButOnlyRegularFiles)
{
    DebugLogsViewModel model(store);
    ASSERT_TRUE(model.exportLogs(QDateTime(QDate(2026, 1, 1), QTime(9, 0))).path);
    QDir folder(exportFolder());
    QDir(container.root()).mkpath("elsewhere");
    const QString outside = QDir(container.root()).filePath("elsewhere/quillary_logs_keep.txt");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // The link and the folder below both carry the export prefix, so a cleanup going by name alone
    // would take them too.
    ASSERT_TRUE(QFile::link(outside, folder.filePath("quillary_logs_link.txt")));
    folder.mkdir("quillary_logs_folder");
    model.selectedLevel.set(Level::info);
    // Same day, later hour: the name has only the date, so the second export takes the place of
    // the first.
    const auto second = model.exportLogs(QDateTime(QDate(2026, 1, 1), QTime(18, 0)));
    ASSERT_TRUE(second.path);
    // System is included so that a link whose target had been deleted would still be listed.
    const QStringList left
        = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    EXPECT_EQ(left,
              QStringList({"quillary_logs_2026_01_01.txt", "quillary_logs_folder",
                           "quillary_logs_link.txt"}));
    // Ends with the info entry, so the content comes from the second export and not from the
    // first.
    EXPECT_TRUE(readAll(*second.path).endsWith("| INFO | network | Request sent"));
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(DebugLogsTest, ExportNeverWritesThroughWhatIsAtItsName)
{
    DebugLogsViewModel model(store);
    const QDateTime now(QDate(2026, 5, 6), QTime(8, 0));
    // This export creates the folder. Its file is removed below to make room for a link of the
    // same name.
    ASSERT_TRUE(model.exportLogs(now).path);
    const QString name = QDir(exportFolder()).filePath(DebugLogExport::fileName(now));
    const QString outside = QDir(container.root()).filePath("someone-elses.txt");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs");
    }
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Readable by group and others on purpose: an export that narrowed permissions through the
    // link would change these bits.
    QFile::setPermissions(outside, open);
    QFile::remove(name);
    ASSERT_TRUE(QFile::link(outside, name));

    const auto result = model.exportLogs(now);
    EXPECT_FALSE(result.path);
    EXPECT_TRUE(result.error.contains("symbolic link")) << result.error.toStdString();
    EXPECT_EQ(readAll(outside), "theirs");
    // The mask also covers writing by others, so an added right would show as well as a lost one.
    EXPECT_EQ(QFile::permissions(outside) & (open | QFileDevice::WriteOther), open);
    EXPECT_TRUE(QFileInfo(name).isSymLink());
}

TEST_F(DebugLogsTest, ScreenListsFiltersExportsAndCloses)
{
    platform::Window window;
    window.resize(700, 520);
    auto *root = new platform::ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    auto *screen = new DebugLogsView(store);
    QString shared;
    // Catches the path of the exported file, which the test reads back further down.
    screen->setShareHandler([&](const QString &path) { shared = path; });
    auto *navigation = new platform::NavigationController(screen);
    navigation->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    // The screen has to be presented first, as the widgets below are looked up through the window.
    ASSERT_TRUE(root->present(navigation, false));

    auto *list = window.findChild<QListView *>("logList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 4);
    // Gives the event loop a moment to lay out and paint before the picture is taken.
    testsupport::spinFor(50);
    EXPECT_TRUE(platform::Screenshot::save(&window, "/tmp/quillary-debug-logs.png"));

    QTest::keyClicks(window.findChild<QLineEdit *>("filterField"), "net");
    EXPECT_EQ(list->model()->rowCount(), 3);
    auto *level = window.findChild<QComboBox *>("levelPicker");
    // "All" and the five levels. Index 4 is the error level, which together with the "net" still
    // in the field leaves one row.
    ASSERT_EQ(level->count(), 6);
    EXPECT_EQ(level->itemText(0), "All");
    level->setCurrentIndex(4);
    EXPECT_EQ(list->model()->rowCount(), 1);

    // The copy action needs a current row to take its message from.
    list->setCurrentIndex(list->model()->index(0, 0));
    window.findChild<QAction *>("copyMessageAction")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "NET failure on save");

    QTest::mouseClick(window.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
    ASSERT_FALSE(shared.isEmpty());
    EXPECT_TRUE(readAll(shared).contains("NET failure on save"));

    QTest::mouseClick(window.findChild<QToolButton *>("clearButton"), Qt::LeftButton);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(store.count(), 0u);

    QTest::mouseClick(window.findChild<QToolButton *>("closeButton"), Qt::LeftButton);
    // Closing completes only through the event loop, including deferred deletes, so the test waits
    // for it.
    EXPECT_TRUE(waitWithDeletes([&]() { return root->presentedViewController() == nullptr; }));
}

} // namespace
