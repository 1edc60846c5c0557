/*
 * Pins down how AI providers and models are named, stored as JSON and read from settings, and how
 * an old free-text model name is turned into a model. The JSON tests fix the stored form, so a
 * change that breaks them also makes saved data unreadable. The settings and migration tests share
 * a fixture with an empty in-memory store and a US English locale, and each writes the keys it
 * needs before asking. Migration draws on all the rest: provider names, display names, the default
 * models, the custom endpoint's settings and the region.
 */
#include "Quillary/AI/AIModel.h"
#include "Quillary/AI/AIProvider.h"
#include "Quillary/AI/AISettings.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/LegacyOpenAIModel.h"
#include "Quillary/AI/MigrateLegacyModel.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include "Platform/Defaults/UserDefaults.h"

#include "tests/Platform/Text/ScopedDefaultLocale.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace quillary;
namespace Keys = quillary::AISettingsKeys;

namespace {

// "$KEY" stands in both the URL and a header, so the tests also show that encoding leaves it as
// plain text.
CustomAPIConfiguration sampleConfiguration()
{
    return CustomAPIConfiguration {
        QStringLiteral("https://llm.example/v1?key=$KEY"),
        {{QStringLiteral("Authorization"), QStringLiteral("Bearer $KEY")}},
        QStringLiteral("qwen-max"),
        45};
}

TEST(AIProvider, ShownNamesAndJSONTextOfTheRawValue)
{
    EXPECT_EQ(shownNameKey(AIProvider::openAI), QStringLiteral("aiConfig.openAI"));
    EXPECT_EQ(shownNameKey(AIProvider::customAPI), QStringLiteral("aiConfig.customAPI"));
    EXPECT_EQ(shownName(AIProvider::openAI), QStringLiteral("OpenAI"));
    EXPECT_EQ(shownName(AIProvider::customAPI), QStringLiteral("Custom API"));
    EXPECT_EQ(encodeJSON(AIProvider::customAPI), QStringLiteral("\"customAPI\""));
    EXPECT_EQ(decodeJSON<AIProvider>(QStringLiteral("\"openAI\"")), AIProvider::openAI);
    // Only the raw value decodes; "OpenAI" is the shown name and differs from "openAI" in case.
    EXPECT_THROW(decodeJSON<AIProvider>(QStringLiteral("\"OpenAI\"")), JSONCodingError);
}

TEST(AIModel, JSONFormHasOneKeyNamingTheCaseWithThePayloadUnderUnderscoreZero)
{
    // Both sides are parsed before they are compared, so key order and spacing do not matter.
    EXPECT_EQ(parseJSON(encodeJSON(AIModel::openAI(QStringLiteral("gpt-5.4-nano")))),
              parseJSON(QStringLiteral(R"({"openAI": {"_0": "gpt-5.4-nano"}})")));
    EXPECT_EQ(parseJSON(encodeJSON(AIModel::customAPI(sampleConfiguration()))),
              parseJSON(QStringLiteral(R"({"customAPI": {"_0": {
                  "url": "https://llm.example/v1?key=$KEY",
                  "headers": {"Authorization": "Bearer $KEY"},
                  "model": "qwen-max", "requestTimeout": 45}}})")));

    // Empty values must survive the round trip too: a model without a name and a configuration
    // with nothing filled in.
    for (const AIModel &model :
         {AIModel::openAI(QStringLiteral("gpt-4")), AIModel::openAI(QString()),
          AIModel::customAPI(sampleConfiguration()), AIModel::customAPI({})}) {
        EXPECT_EQ(decodeJSON<AIModel>(encodeJSON(model)), model);
    }
    EXPECT_NE(AIModel::openAI(QStringLiteral("a")), AIModel::openAI(QStringLiteral("b")));
    // Three entries, two of them equal, must give a size of 2, which holds only if equal models
    // also have equal hashes.
    const QSet<AIModel> set {AIModel::openAI(QStringLiteral("a")),
                             AIModel::customAPI(sampleConfiguration()),
                             AIModel::customAPI(sampleConfiguration())};
    EXPECT_EQ(set.size(), 2);
}

TEST(AIModel, AnythingButExactlyOneKnownKeyFailsToDecode)
{
    for (const char *json : {R"({})", R"({"openAI": {"_0": "a"}, "customAPI": {"_0": {}}})"}) {
        // Written out instead of using EXPECT_THROW because the message is checked as well. No key
        // and two keys must end in the same text.
        try {
            decodeJSON<AIModel>(QString::fromUtf8(json));
            // Reached only when decoding did not throw.
            ADD_FAILURE() << json << " decoded";
        } catch (const JSONCodingError &error) {
            EXPECT_TRUE(error.errorDescription().endsWith(
                QStringLiteral("Invalid number of keys found, expected one.")))
                << error.errorDescription().toStdString();
        }
    }
    // First come an unknown case and payloads that are unwrapped, null, missing or without an
    // object around them. Then each of the four configuration fields is left out in turn, and last
    // a header value and the timeout have the wrong type. No field is filled in with a default.
    for (
        const char *json : {
            R"({"anthropic": {"_0": "a"}})",
            R"({"openAI": "gpt-4"})",
            R"({"openAI": {"_0": null}})",
            R"({"openAI": {}})",
            R"("openAI")",
            R"({"customAPI": {"_0": {"headers": {}, "model": "m", "requestTimeout": 1}}})",
            R"({"customAPI": {"_0": {"url": "u", "model": "m", "requestTimeout": 1}}})",
            R"({"customAPI": {"_0": {"url": "u", "headers": {}, "requestTimeout": 1}}})",
            R"({"customAPI": {"_0": {"url": "u", "headers": {}, "model": "m"}}})",
            R"({"customAPI": {"_0": {"url": "u", "headers": {"a": 1}, "model": "m", "requestTimeout": 1}}})",
            R"({"customAPI": {"_0": {"url": "u", "headers": {}, "model": "m", "requestTimeout": "1"}}})",
        }) {
        EXPECT_THROW(decodeJSON<AIModel>(QString::fromUtf8(json)), JSONCodingError) << json;
    }
}

TEST(LegacyOpenAIModel, ThirteenCasesInOrderWithTheirIdentifiers)
{
    // The whole list is compared, so adding, removing or reordering a case fails the test.
    // "custom" comes last and names no OpenAI model.
    const QStringList identifiers {QStringLiteral("gpt-5.5"),      QStringLiteral("gpt-5.5-pro"),
                                   QStringLiteral("gpt-5.4"),      QStringLiteral("gpt-5.4-pro"),
                                   QStringLiteral("gpt-5.4-mini"), QStringLiteral("gpt-5.4-nano"),
                                   QStringLiteral("gpt-5"),        QStringLiteral("gpt-5-mini"),
                                   QStringLiteral("gpt-5-nano"),   QStringLiteral("gpt-4.1"),
                                   QStringLiteral("gpt-4o-mini"),  QStringLiteral("gpt-4"),
                                   QStringLiteral("custom")};
    QStringList actual;
    for (LegacyOpenAIModel model : allLegacyOpenAIModels()) {
        actual.append(toRaw(model));
        EXPECT_EQ(decodeJSON<LegacyOpenAIModel>(encodeJSON(model)), model);
    }
    EXPECT_EQ(actual, identifiers);
    EXPECT_EQ(displayName(LegacyOpenAIModel::gpt4omniMini), QStringLiteral("GPT-4o mini"));
    EXPECT_EQ(displayName(LegacyOpenAIModel::custom), shownName(AIProvider::customAPI));
}

TEST(LegacyOpenAIModel, DisplayNameLookupIgnoresCaseAndLeavesOutCustom)
{
    EXPECT_EQ(legacyModelIdentifierForDisplayName(QStringLiteral("gpt-5 MINI")),
              QStringLiteral("gpt-5-mini"));
    EXPECT_EQ(legacyModelIdentifierForDisplayName(QStringLiteral("GPT-5.5 Pro")),
              QStringLiteral("gpt-5.5-pro"));
    // The lookup takes display names, not identifiers: "gpt-5 MINI" with a space is found, while
    // "gpt-5-mini" with a hyphen is not. Nor is the text trimmed, as the leading space below
    // shows.
    EXPECT_EQ(legacyModelIdentifierForDisplayName(QStringLiteral("gpt-5-mini")), std::nullopt);
    EXPECT_EQ(legacyModelIdentifierForDisplayName(shownName(AIProvider::customAPI)), std::nullopt);
    EXPECT_EQ(legacyModelIdentifierForDisplayName(QStringLiteral(" GPT-4")), std::nullopt);
}

using DefaultLocale = testsupport::ScopedDefaultLocale;

// GoogleTest creates a new fixture object for each test, so settings written in one test are not
// seen by another.
class AISettingsFixture : public ::testing::Test
{
protected:
    SharedSettingsRepository settings {platform::UserDefaults::inMemory()};
    // Fixed because migration depends on the region; with the machine's own locale the results
    // could differ.
    DefaultLocale locale {"en_US"};
};

using AISettingsTest = AISettingsFixture;

TEST_F(AISettingsTest, ModelNamesFallBackToTheirDefaults)
{
    // Nothing is stored yet. OpenAI has a default model for both uses, while the custom endpoint's
    // placeholder model is empty, as there is no name that would fit every server.
    EXPECT_EQ(AISettings::placeholderModel(settings, AIProvider::openAI),
              QStringLiteral("gpt-5.4-nano"));
    EXPECT_EQ(AISettings::placeholderModel(settings, AIProvider::customAPI), QString());
    EXPECT_EQ(AISettings::templateGenerationModel(settings, AIProvider::openAI),
              QStringLiteral("gpt-5.4-nano"));

    // Four different values, so reading the wrong key for a provider or a use shows up.
    settings.setString(QStringLiteral("p-open"), Keys::openAIPlaceholderModel());
    settings.setString(QStringLiteral("p-custom"), Keys::customPlaceholderModel());
    settings.setString(QStringLiteral("t-open"), Keys::openAITemplateGenerationModel());
    settings.setString(QStringLiteral("t-custom"), Keys::customTemplateGenerationModel());
    EXPECT_EQ(AISettings::placeholderModel(settings, AIProvider::openAI), QStringLiteral("p-open"));
    EXPECT_EQ(AISettings::placeholderModel(settings, AIProvider::customAPI),
              QStringLiteral("p-custom"));
    EXPECT_EQ(AISettings::templateGenerationModel(settings, AIProvider::openAI),
              QStringLiteral("t-open"));
    EXPECT_EQ(AISettings::templateGenerationModel(settings, AIProvider::customAPI),
              QStringLiteral("t-custom"));
}

TEST_F(AISettingsTest, TheProviderIsWrittenAsJSONTextAndReadInEitherForm)
{
    ASSERT_TRUE(
        AISettings::setProvider(settings, AIProvider::customAPI, Keys::placeholderProvider()));
    // The quotes are part of the stored string, because the value is JSON text.
    EXPECT_EQ(settings.string(Keys::placeholderProvider()), QStringLiteral("\"customAPI\""));

    // Text that is neither the JSON form nor the bare raw value falls back to OpenAI, as does a
    // missing value. Wrong case and a leading space already count as unreadable.
    const std::vector<std::pair<std::optional<QString>, AIProvider>> cases {
        {QStringLiteral("\"customAPI\""), AIProvider::customAPI},
        {QStringLiteral("customAPI"), AIProvider::customAPI}, // what earlier screens wrote
        {QStringLiteral("\"openAI\""), AIProvider::openAI},
        {QStringLiteral("openAI"), AIProvider::openAI},
        {QStringLiteral("\"CustomAPI\""), AIProvider::openAI},
        {QStringLiteral(" customAPI"), AIProvider::openAI},
        {QStringLiteral("{\"customAPI\": 1}"), AIProvider::openAI},
        {std::nullopt, AIProvider::openAI},
    };
    for (const auto &[stored, expected] : cases) {
        // Each case overwrites the one before. The last passes nullopt, which must read like a key
        // that was never set.
        settings.setString(stored, Keys::templateGenerationProvider());
        EXPECT_EQ(AISettings::provider(settings, Keys::templateGenerationProvider()), expected)
            << stored.value_or(QStringLiteral("<absent>")).toStdString();
    }
}

TEST_F(AISettingsTest, CustomConfigurationComesFromTheSettingsWithItsDefaults)
{
    const CustomAPIConfiguration empty
        = AISettings::customAPIConfiguration(settings, QStringLiteral("m"));
    // The outer parentheses keep the macro from splitting its argument at the commas inside the
    // braces. 120 is the timeout when none is stored.
    EXPECT_EQ(empty, (CustomAPIConfiguration {QString(), {}, QStringLiteral("m"), 120}));

    settings.setString(QStringLiteral("https://x.example"), Keys::customServerUrl());
    settings.setJSON(std::map<QString, QString> {{QStringLiteral("X-Key"), QStringLiteral("$KEY")}},
                     Keys::customRequestHeaders());
    // The custom endpoint takes its timeout from this key too, despite the key's name: 30 stored
    // here appears in the configuration below.
    settings.setInteger(30, Keys::openAIRequestTimeout());
    EXPECT_EQ(AISettings::customAPIConfiguration(settings, QStringLiteral("m")),
              (CustomAPIConfiguration {QStringLiteral("https://x.example"),
                                       {{QStringLiteral("X-Key"), QStringLiteral("$KEY")}},
                                       QStringLiteral("m"),
                                       30}));

    // Text that is not JSON, an array, and an object with a number as value all give no headers
    // instead of an error.
    for (const char *unreadable : {"not json", "[\"a\"]", "{\"a\": 1}"}) {
        settings.setString(QString::fromUtf8(unreadable), Keys::customRequestHeaders());
        EXPECT_TRUE(AISettings::customRequestHeaders(settings).empty()) << unreadable;
    }
    // Text that merely starts with a number is not read as 12; the default applies.
    settings.setString(QStringLiteral("12 seconds"), Keys::openAIRequestTimeout());
    EXPECT_EQ(AISettings::customAPIConfiguration(settings, {}).requestTimeout, 120);
}

class MigrateLegacyModelTest : public AISettingsFixture
{
protected:
    void SetUp() override
    {
        // The two placeholder models differ, so a result shows which provider was chosen. The
        // placeholder provider stays unset and therefore reads as OpenAI.
        settings.setString(QStringLiteral("https://llm.example"), Keys::customServerUrl());
        settings.setString(QStringLiteral("custom-placeholder"), Keys::customPlaceholderModel());
        settings.setString(QStringLiteral("openai-placeholder"), Keys::openAIPlaceholderModel());
    }

    // The configuration expected from the settings above: the same URL, no headers because none
    // are stored, and the default timeout. The URL must stay equal to the one in SetUp.
    AIModel custom(const QString &model) const
    {
        return AIModel::customAPI(
            CustomAPIConfiguration {QStringLiteral("https://llm.example"), {}, model, 120});
    }
};

TEST_F(MigrateLegacyModelTest, EachStepInTurn)
{
    // Blank text names no model, so there is nothing to migrate.
    EXPECT_EQ(migrateLegacyModel(QStringLiteral(" \n\t"), settings), std::nullopt);
    EXPECT_EQ(migrateLegacyModel(QString(), settings), std::nullopt);

    // A provider's shown name, in any case, stands for that provider's placeholder model. It is
    // tried before the text is taken as a model name, otherwise this would give a model called
    // "openai".
    EXPECT_EQ(migrateLegacyModel(QStringLiteral("openai"), settings),
              AIModel::openAI(QStringLiteral("openai-placeholder")));
    EXPECT_EQ(migrateLegacyModel(QStringLiteral("CUSTOM api"), settings),
              custom(QStringLiteral("custom-placeholder")));

    // Next come display names, which turn into identifiers: "gpt-5 MINI" becomes "gpt-5-mini".
    EXPECT_EQ(migrateLegacyModel(QStringLiteral("gpt-5 MINI"), settings),
              AIModel::openAI(QStringLiteral("gpt-5-mini")));
    EXPECT_EQ(migrateLegacyModel(QStringLiteral("GPT-4o mini"), settings),
              AIModel::openAI(QStringLiteral("gpt-4o-mini")));

    // An identifier is not a display name, so this text reaches the last step and is used
    // unchanged, which gives the same model as above.
    EXPECT_EQ(migrateLegacyModel(QStringLiteral("gpt-5-mini"), settings),
              AIModel::openAI(QStringLiteral("gpt-5-mini")));
    EXPECT_EQ(migrateLegacyModel(QStringLiteral(" o3 "), settings),
              AIModel::openAI(QStringLiteral(" o3 ")))
        << "the text is taken as written";
}

TEST_F(MigrateLegacyModelTest, OtherTextGoesToTheCustomEndpointInChinaOrWhenItServesPlaceholders)
{
    {
        // The Chinese locale lasts only for this block; the check after it relies on the US one
        // being back.
        DefaultLocale china("zh_CN");
        // The spaces stay in the model name on this path as well.
        EXPECT_EQ(migrateLegacyModel(QStringLiteral(" qwen "), settings),
                  custom(QStringLiteral(" qwen ")));
        // The display name is looked up before the region counts, so a known OpenAI model does not
        // go to the custom endpoint.
        EXPECT_EQ(migrateLegacyModel(QStringLiteral("GPT-4"), settings),
                  AIModel::openAI(QStringLiteral("gpt-4")))
            << "a display name still names the OpenAI model";
    }
    // The same kind of text as in the block above, but outside China and with no placeholder
    // provider stored, so it goes to OpenAI.
    EXPECT_EQ(migrateLegacyModel(QStringLiteral("qwen"), settings),
              AIModel::openAI(QStringLiteral("qwen")));
    // Both stored forms of the provider, JSON text and the bare value, must send unknown text to
    // the custom endpoint even outside China.
    for (const char *stored : {"\"customAPI\"", "customAPI"}) {
        settings.setString(QString::fromUtf8(stored), Keys::placeholderProvider());
        EXPECT_EQ(migrateLegacyModel(QStringLiteral("qwen"), settings),
                  custom(QStringLiteral("qwen")))
            << stored;
    }
}

} // namespace
