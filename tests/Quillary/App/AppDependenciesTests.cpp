/*
 * Checks the process-wide dependency container against a temporary data folder: stable getters,
 * registered placeholder kinds, tags that follow the snippets, and update permission. The tests
 * share one container and one library, so a snippet inserted by one test is visible to those that
 * run after it. The suite sets up the folder before the first call to shared() and lets pending
 * store work finish at the end.
 */
#include "Quillary/App/AppDependencies.h"
#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholdersResolverProtocol.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace quillary;

namespace {

// The container is process-wide and never released, so one container serves every test here.
class AppDependenciesTest : public ::testing::Test
{
protected:
    // Has to run before anything calls shared(). The object is not deleted in the teardown, since
    // the dependencies go on using its folder.
    static void SetUpTestSuite() { container = new testsupport::TempContainer(); }
    // The store's watcher reports our own writes on the main queue a moment later; let it do so
    // while the application still exists.
    static void TearDownTestSuite()
    {
        // Asking exists() first keeps the teardown from making a container just to wind it down.
        if (AppDependencies::exists()) {
            AppDependencies::shared().coreDatabase().processRemoteChanges();
            testsupport::spinFor(500);
        }
    }

    static testsupport::TempContainer *container;
};

testsupport::TempContainer *AppDependenciesTest::container = nullptr;

TEST_F(AppDependenciesTest, EveryGetterGivesTheSameObjectEachTime)
{
    // Addresses are compared, so an equal but separate object would fail.
    auto &dependencies = AppDependencies::shared();
    EXPECT_EQ(&dependencies, &AppDependencies::shared());
    EXPECT_EQ(&dependencies.snippetsRepository(), &dependencies.snippetsRepository());
    EXPECT_EQ(&dependencies.tagsRepository(), &dependencies.tagsRepository());
    EXPECT_EQ(&dependencies.settingsRepository(), &dependencies.settingsRepository());
    EXPECT_EQ(&dependencies.placeholdersResolver(), &dependencies.placeholdersResolver());
    EXPECT_EQ(&dependencies.filledSnippetProvider(), &dependencies.filledSnippetProvider());
    EXPECT_EQ(&dependencies.cloudKitShareService(), &dependencies.cloudKitShareService());
}

TEST_F(AppDependenciesTest, TheResolverKnowsEveryKindOnceTheContainerExists)
{
    const auto registered = AppDependencies::shared().placeholdersResolver().placeholders();
    // The expected number comes from the prototype list, so a new kind needs no change here.
    EXPECT_EQ(registered.size(), qsizetype(placeholderPrototypes().size()));
}

TEST_F(AppDependenciesTest, TheTagsRepositoryFollowsTheLibraryFromTheStart)
{
    auto &dependencies = AppDependencies::shared();
    // Fetched before the insert on purpose: the new tag can then reach it only by following the
    // library, not by a first load.
    auto &tags = dependencies.tagsRepository();
    SnippetEntity snippet;
    snippet.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    snippet.name = QStringLiteral("Tagged");
    snippet.lowercasedName = QStringLiteral("tagged");
    snippet.storedTemplate = QStringLiteral("x");
    snippet.tags = QStringList {QStringLiteral("fromStore")};
    snippet.createdAt = snippet.lastUpdateAt = QDateTime::currentDateTimeUtc();
    dependencies.snippetsRepository().insert({snippet}, false);
    // No event loop runs after the insert, so the tag has to be there as soon as insert() returns.
    EXPECT_TRUE(tags.allTags().contains(QStringLiteral("fromStore")));
}

TEST_F(AppDependenciesTest, ARecordThatCannotBeFoundIsNotPermitted)
{
    auto &dependencies = AppDependencies::shared();
    SnippetEntity missing;
    missing.id = QStringLiteral("no such snippet");
    EXPECT_FALSE(dependencies.cloudKitShareService().canUpdate(missing));
    // The library is empty when this test runs by itself; after the tags test it holds that test's
    // snippet, and the permitted case is checked as well.
    if (!dependencies.snippetsRepository().allSnippets().empty()) {
        EXPECT_TRUE(dependencies.cloudKitShareService().canUpdate(
            dependencies.snippetsRepository().allSnippets().front()));
    }
}

} // namespace
