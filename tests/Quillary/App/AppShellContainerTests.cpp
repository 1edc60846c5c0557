/*
 * Checks in which order the dependency container makes its parts, that repeated reads give the
 * same objects, and that it copes with a failed migration and with a push that arrives before any
 * window. Each test body runs in a child process, which makes its own container, compares the
 * result and reports through finish(). The parent looks at the exit code: 0 for a pass, 1 for a
 * failed check.
 */
#include "Quillary/App/AppDelegate.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/Cloud/ShareServiceProtocol.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Foundation/CloudConnectivityServiceProtocol.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholdersResolverProtocol.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace quillary;

// The container is made once per process, so every case that watches it being made runs in a
// child process of its own (a death test that is expected to exit 0).

namespace {

// Builds the same type that creationOrder() is compared with, so order, length and duplicates all
// count in the comparison.
std::vector<QString> names(std::initializer_list<const char *> list)
{
    std::vector<QString> out;
    for (const char *name : list) {
        out.push_back(QString::fromLatin1(name));
    }
    return out;
}

// Ends the child with its verdict. _exit skips static destructors and exit handlers, so tearing
// down the process-wide container cannot change the exit code; it also skips flushing stdio, hence
// the flush before it. As the function does not return, code after a failed check in a test body
// is not reached.
[[noreturn]] void finish(bool ok, const QString &why)
{
    if (!ok) {
        std::fprintf(stderr, "CHECK FAILED: %s\n", why.toLocal8Bit().constData());
    }
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
}

QString joined(const std::vector<QString> &list)
{
    QStringList out(list.begin(), list.end());
    return out.join(QLatin1Char(','));
}

class AppShellContainer : public ::testing::Test
{
protected:
    // In this style the child starts the test program afresh and runs the test again up to its
    // EXPECT_EXIT statement, instead of continuing from a fork of the parent. It therefore has no
    // container or threads left from other tests, and it builds its own fixture with its own
    // temporary folder.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    testsupport::TempContainer container;
};

} // namespace

TEST_F(AppShellContainer, ShareServiceFirstMakesTheRepositoriesOnceInOrder)
{
    // The empty pattern matches whatever the child prints, so the exit code alone decides. The
    // reason written by finish() is there for the person reading a failure.
    EXPECT_EXIT(
        {
            auto &dependencies = AppDependencies::shared();
            if (dependencies.creationOrder() != names({"placeholdersResolver"})) {
                // Just the resolver may exist at this point; a repository made too early would
                // show up as a second name.
                finish(false, QStringLiteral("init made ") + joined(dependencies.creationOrder()));
            }
            auto &share = dependencies.shareService();
            const auto expected = names({"placeholdersResolver", "snippetsRepository",
                                         "settingsRepository", "shareService"});
            if (dependencies.creationOrder() != expected) {
                // A part is listed before the object that needs it, so shareService comes last,
                // after both repositories. Reading the getters again below must leave these four
                // names as they are.
                finish(false, QStringLiteral("made ") + joined(dependencies.creationOrder()));
            }
            auto *snippets = &dependencies.snippetsRepository();
            auto *settings = &dependencies.settingsRepository();
            const bool same = &share == &dependencies.shareService()
                && snippets == &dependencies.snippetsRepository()
                && settings == &dependencies.settingsRepository()
                && dependencies.creationOrder() == expected;
            finish(same, QStringLiteral("a second read made something again"));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AppShellContainer, EveryNewGetterGivesTheSameObjectAndTheCollaborationModelItsParts)
{
    // The long condition in this body is evaluated from left to right, and that order matters:
    // keyboardSettingsRepository() is first called in the operand just before the one that expects
    // its name at the end of the creation order. Moving another getter that makes something new
    // between the two would break the check. The remaining operands describe the state without a
    // cloud: no account, no shares and no AI set up.
    EXPECT_EXIT(
        {
            auto &dependencies = AppDependencies::shared();
            auto *model = &dependencies.collaborationMenuViewModel();
            // The share service is made with the settings repository, so that comes first.
            const auto expected = names({"placeholdersResolver", "settingsRepository",
                                         "cloudKitShareService", "snippetsRepository",
                                         "cloudConnectivityService", "collaborationMenuViewModel"});
            if (dependencies.creationOrder() != expected) {
                // Asking for the model alone has to make five parts besides itself and the
                // resolver's entry from the start is counted among them; the model's own name
                // closes the list.
                finish(false, QStringLiteral("made ") + joined(dependencies.creationOrder()));
            }
            auto *review = &dependencies.storeReviewService();
            auto *connectivity = &dependencies.cloudConnectivityService();
            const bool same = model == &dependencies.collaborationMenuViewModel()
                && review == &dependencies.storeReviewService()
                && connectivity == &dependencies.cloudConnectivityService()
                && &dependencies.sharedSettingsRepository()
                    == &SharedServices::shared().sharedSettingsRepository()
                && &dependencies.keyboardSettingsRepository()
                    == &dependencies.keyboardSettingsRepository()
                && dependencies.creationOrder().back() == "keyboardSettingsRepository"
                && !model->isCloudContainer() && model->shares.value().empty()
                && model->sharedSnippets().isEmpty()
                && connectivity->cloudStatus().accountStatus == CloudAccountStatus::noAccount
                && !SharedServices::shared().isAIConfigured();
            finish(same, QStringLiteral("a getter gave another object or a wrong local form"));
        },
        ::testing::ExitedWithCode(0), "");
}

// An unreadable old library file: the migration fails and logs it, the container goes on with
// every placeholder kind, and the failure is logged once, not again by the container.
TEST_F(AppShellContainer, AFailedMigrationIsLoggedOnceAndTheContainerGoesOn)
{
    // A folder where the file belongs reads as unreadable even for root.
    ASSERT_TRUE(QDir(container.groupDir()).mkdir(QStringLiteral("db.json")));
    // The child repeats the test from its beginning, so the db.json folder made above exists in
    // the child's own container folder as well, before shared() is called there.
    EXPECT_EXIT(
        {
            DebugLogStore::shared().setDiagnoseStorage([] { return true; }, [](bool) {});
            auto &dependencies = AppDependencies::shared();
            const auto registered = dependencies.placeholdersResolver().placeholders().size();
            int failures = 0;
            QStringList lines;
            for (const auto &entry : DebugLogStore::shared().entries()) {
                // Other categories are ignored, so unrelated log lines do not disturb the count.
                if (entry.category == QLatin1String("migration")) {
                    lines << entry.message;
                    // The count has to end at exactly 1: 0 means the failure went unlogged, 2 that
                    // it was logged a second time in this category.
                    failures += entry.message.contains(QLatin1String("Migration failed")) ? 1 : 0;
                }
            }
            finish(registered == qsizetype(placeholderPrototypes().size()) && failures == 1,
                   QStringLiteral("%1 kinds; migration lines: %2")
                       .arg(registered)
                       .arg(lines.join(QStringLiteral(" | "))));
        },
        ::testing::ExitedWithCode(0), "");
}

// The delegate is built without a pass of its own here. The container must still be missing after
// launch and exist once the push is answered, which shows that the push, not the launch, brought
// it about.
TEST_F(AppShellContainer, ACloudPushBeforeAnyWindowMakesTheContainerAndAnswersNewData)
{
    // The result of the wait can be ignored: after 20 seconds without an answer the optional is
    // still empty, which differs from newData, and the child exits with 1.
    EXPECT_EXIT(
        {
            AppDelegate delegate;
            delegate.didFinishLaunching();
            const bool before = AppDependencies::exists();
            std::optional<platform::BackgroundFetchResult> answer;
            platform::RemoteNotifications::shared().post(
                {{QStringLiteral("ck"), QVariantMap {}}},
                [&](platform::BackgroundFetchResult result) { answer = result; });
            testsupport::waitUntil([&] { return answer.has_value(); }, 20000);
            finish(!before && AppDependencies::exists()
                       && answer == platform::BackgroundFetchResult::newData,
                   QStringLiteral("no container or no newData"));
        },
        ::testing::ExitedWithCode(0), "");
}
