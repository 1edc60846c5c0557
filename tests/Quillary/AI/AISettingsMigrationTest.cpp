/*
 * Runs migrateAISettings over an in-memory settings store and checks what it writes, removes and
 * logs. Each test seeds old keys, migrates one or more times, then reads the raw strings back
 * through stored() and the log through migrationMessages(). The raw form matters: old model
 * choices and the new providers carry JSON quotes inside the string, while model names are plain
 * text. A converted key is gone afterwards, which is why a second run finds nothing to convert.
 */
#include "LogSinks.h"

#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/AISettingsMigration.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include "Platform/Defaults/UserDefaults.h"

using namespace quillary;
namespace Keys = quillary::AISettingsKeys;

namespace {

class AISettingsMigrationTest : public aitest::LogSinks
{
protected:
    QStringList migrationMessages() const
    {
        // Reads the whole log store, so an entry of another category fails the test instead of
        // being filtered out.
        QStringList messages;
        for (const auto &entry : store().entries()) {
            EXPECT_EQ(entry.category, QStringLiteral("migration"));
            messages.append(entry.message);
        }
        return messages;
    }

    // nullopt stands for a key that is not there, which lets the tests check removal.
    std::optional<QString> stored(const QString &key) const { return settings.string(key); }

    SharedSettingsRepository settings {platform::UserDefaults::inMemory()};
};

TEST_F(AISettingsMigrationTest, TheCustomModelNameBecomesBothPerPurposeNames)
{
    settings.setString(QStringLiteral(" qwen-max "), Keys::legacyCustomModel());
    migrateAISettings(settings);
    EXPECT_EQ(stored(Keys::customTemplateGenerationModel()), QStringLiteral(" qwen-max "));
    EXPECT_EQ(stored(Keys::customPlaceholderModel()), QStringLiteral(" qwen-max "));
    EXPECT_EQ(stored(Keys::legacyCustomModel()), std::nullopt);
    EXPECT_EQ(migrationMessages(), QStringList {QStringLiteral("Migrated custom API model name")});
    EXPECT_TRUE(crashReporter->logLines().empty()) << "the crash log is off";
}

TEST_F(AISettingsMigrationTest, ABlankCustomModelIsRemovedWithoutWritingTheNewKeys)
{
    // Set beforehand to prove that a blank old name does not replace a model already stored under
    // the new key.
    settings.setString(QStringLiteral("customer"), Keys::customPlaceholderModel());
    settings.setString(QStringLiteral("  \n"), Keys::legacyCustomModel());
    migrateAISettings(settings);
    EXPECT_EQ(stored(Keys::legacyCustomModel()), std::nullopt);
    EXPECT_EQ(stored(Keys::customPlaceholderModel()), QStringLiteral("customer"));
    EXPECT_EQ(stored(Keys::customTemplateGenerationModel()), std::nullopt);
    EXPECT_EQ(migrationMessages(), QStringList {QStringLiteral("Migrated custom API model name")});
}

TEST_F(AISettingsMigrationTest, ALegacyModelChoiceBecomesAProviderAndAModel)
{
    settings.setString(QStringLiteral("\"gpt-4o-mini\""), Keys::legacyPlaceholderModel());
    // Seeded second but migrated first: the log below lists the snippet editor message before the
    // placeholder one.
    settings.setString(QStringLiteral("\"custom\""), Keys::legacyTemplateGenerationModel());
    migrateAISettings(settings);

    EXPECT_EQ(stored(Keys::placeholderProvider()), QStringLiteral("\"openAI\""));
    EXPECT_EQ(stored(Keys::openAIPlaceholderModel()), QStringLiteral("gpt-4o-mini"));
    EXPECT_EQ(stored(Keys::legacyPlaceholderModel()), std::nullopt);

    EXPECT_EQ(stored(Keys::templateGenerationProvider()), QStringLiteral("\"customAPI\""));
    // "custom" names no OpenAI model, so just the provider is written.
    EXPECT_EQ(stored(Keys::openAITemplateGenerationModel()), std::nullopt);
    EXPECT_EQ(stored(Keys::legacyTemplateGenerationModel()), std::nullopt);

    EXPECT_EQ(migrationMessages(),
              (QStringList {QStringLiteral("Migrated snippet editor AI model to a provider"),
                            QStringLiteral("Migrated AI placeholder model to a provider")}));
    EXPECT_TRUE(crashReporter->logLines().empty());
}

TEST_F(AISettingsMigrationTest, AnUndecodableOldValueStaysAndIsTriedAgain)
{
    // A bare word, a quoted name that is not an accepted model, and an array: each fails to decode
    // for a different reason.
    for (const char *value : {"gpt-4", "\"gpt-3\"", "[\"gpt-4\"]"}) {
        settings.setString(QString::fromUtf8(value), Keys::legacyPlaceholderModel());
        migrateAISettings(settings);
        migrateAISettings(settings);
        EXPECT_EQ(stored(Keys::legacyPlaceholderModel()), QString::fromUtf8(value));
        EXPECT_EQ(stored(Keys::placeholderProvider()), std::nullopt);
        EXPECT_EQ(stored(Keys::openAIPlaceholderModel()), std::nullopt);
    }
    EXPECT_TRUE(migrationMessages().isEmpty());
}

TEST_F(AISettingsMigrationTest, RunsOncePerKeyAndNotAtAllWithoutTheSuite)
{
    settings.setString(QStringLiteral("\"gpt-5\""), Keys::legacyTemplateGenerationModel());
    migrateAISettings(settings);
    // The first run removed the old key, so the second has no source left and this value survives.
    settings.setString(QStringLiteral("gpt-5-nano"), Keys::openAITemplateGenerationModel());
    migrateAISettings(settings);
    EXPECT_EQ(stored(Keys::openAITemplateGenerationModel()), QStringLiteral("gpt-5-nano"))
        << "a later choice is not overwritten";
    EXPECT_EQ(migrationMessages().size(), 1);

    SharedSettingsRepository withoutSuite {nullptr};
    migrateAISettings(withoutSuite);
    EXPECT_EQ(migrationMessages().size(), 1);
}

} // namespace
