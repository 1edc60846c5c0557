#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Foundation/AppNotificationNames.h"
#include "Quillary/Foundation/LocaleRegion.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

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
    std::thread([&fromWorker] { fromWorker = &NotificationNames::tagsUpdated(); }).join();
    EXPECT_EQ(fromWorker, &NotificationNames::tagsUpdated());
}

namespace {

// Sets ICU's default locale for one test and puts the previous one back.
class DefaultLocale
{
public:
    explicit DefaultLocale(const char *identifier)
        : m_saved(icu::Locale::getDefault())
    {
        set(icu::Locale(identifier));
    }
    ~DefaultLocale() { set(m_saved); }

private:
    static void set(const icu::Locale &locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
    }
    icu::Locale m_saved;
};

} // namespace

TEST(LocaleRegion, ChinaOnlyWhenTheRegionIsExactlyCN)
{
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
        DefaultLocale locale("en_US");
        EXPECT_FALSE(LocaleRegion::isCurrentRegionChina());
    }
    DefaultLocale locale("zh_CN");
    EXPECT_TRUE(LocaleRegion::isCurrentRegionChina());
}
