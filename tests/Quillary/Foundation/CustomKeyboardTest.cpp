/*
 * Checks that the app's keyboard is found in the stored keyboard list, first with in-memory
 * defaults filled case by case and then with the app's standard defaults in a temporary container.
 */
#include "Quillary/Foundation/CustomKeyboard.h"

#include "Platform/Defaults/UserDefaults.h"
#include "tests/support/TempContainer.h"

#include <gtest/gtest.h>

using quillary::isCustomKeyboardInstalled;

TEST(CustomKeyboardTest, FindsOnlyTheExactIdentifierInAListOfTexts)
{
    const QString id = QStringLiteral("renvaldor.Quillary.Quillary-Keyboard");
    struct Case
    {
        const char *name;
        QVariant stored;
        bool installed;
    };
    // One element that is not a text makes the answer false even though the identifier stands
    // before it in the list. A bare text or a dictionary key holding the identifier does not count
    // either, and neither does an unset value.
    const Case cases[] = {
        {"missing", QVariant(), false},
        {"listed with others", QVariantList {QStringLiteral("en_US@sw=QWERTY;hw=Automatic"), id},
         true},
        {"other keyboards only", QVariantList {QStringLiteral("de_DE@sw=QWERTZ")}, false},
        {"different letter case", QVariantList {id.toLower()}, false},
        {"a single text, not a list", id, false},
        {"a list with a non-text", QVariantList {id, qint64(1)}, false},
        {"a dictionary", QVariantMap {{id, true}}, false},
        {"empty list", QVariantList {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto defaults = platform::UserDefaults::inMemory();
        defaults->setValue(QStringLiteral("AppleKeyboards"), c.stored);
        EXPECT_EQ(isCustomKeyboardInstalled(*defaults), c.installed);
    }
}

TEST(CustomKeyboardTest, TheAppsStandardDefaultsHaveNoKeyboardList)
{
    testsupport::TempContainer container;
    EXPECT_FALSE(isCustomKeyboardInstalled());
}
