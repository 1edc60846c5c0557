/*
 * Checks that notification names equal their accessors' names and are created once, and that the
 * region check follows the current default locale. The locale tests switch the default through a
 * scoped helper, so each case lasts only as long as its block.
 */
#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Foundation/AppNotificationNames.h"
#include "Quillary/Foundation/LocaleRegion.h"

#include "tests/Platform/Text/ScopedDefaultLocale.h"

#include <gtest/gtest.h>

#include <thread>

using quillary::AppNotificationNames;
using quillary::LocaleRegion;
using quillary::NotificationNames;

TEST(NotificationNames, EqualTheirAccessorNamesAndAreMadeOnce)
{
    EXPECT_EQ(NotificationNames::aiCancelled(), QStringLiteral("aiCancelled"));
    EXPECT_EQ(NotificationNames::databaseImported(), QStringLiteral("databaseImported"));
    EXPECT_EQ(NotificationNames::tagsUpdated(), QStringLiteral("tagsUpdated"));
    EXPECT_EQ(AppNotificationNames::reloadSnippets(), QStringLiteral("reloadSnippets"));
    const QString *fromWorker = nullptr;
    // Joined before the pointer is read. Equal addresses show that both threads got the same
    // string object, not just equal text.
    std::thread([&fromWorker] { fromWorker = &NotificationNames::tagsUpdated(); }).join();
    EXPECT_EQ(fromWorker, &NotificationNames::tagsUpdated());
}

using DefaultLocale = testsupport::ScopedDefaultLocale;

TEST(LocaleRegion, ChinaOnlyWhenTheRegionIsExactlyCN)
{
    // The region has to be given: "zh" names only a language and is not China, while "en_CN" is,
    // whatever its language.
    const std::vector<std::pair<const char *, bool>> cases {
        {"zh_CN", true},  {"en_CN", true},  {"zh_Hans_CN", true}, {"zh", false},
        {"zh_TW", false}, {"en_US", false}, {"", false},          {"zh_HK", false},
    };
    for (const auto &[identifier, china] : cases) {
        DefaultLocale locale(identifier);
        EXPECT_EQ(LocaleRegion::isCurrentRegionChina(), china) << identifier;
    }
}

TEST(LocaleRegion, SeesAChangeOfTheCurrentLocaleAtTheNextRead)
{
    {
        // The inner scope ends before the second locale is set, so a result cached from the first
        // read would show up below.
        DefaultLocale locale("en_US");
        EXPECT_FALSE(LocaleRegion::isCurrentRegionChina());
    }
    DefaultLocale locale("zh_CN");
    EXPECT_TRUE(LocaleRegion::isCurrentRegionChina());
}
