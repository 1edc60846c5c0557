/*
 * Checks how a SnippetEntity is decoded from JSON, encoded back and asked for its texts. The
 * decoding tests take the object from minimalJson(), change some members and look at the resulting
 * entity or at the kind and key of the DecodingError. Other tests start from
 * storetest::makeSnippet() and clear or replace fields, so that the accessors must fall back to a
 * loader, to text derived from RTF, or to an empty text. The last test follows one decoding error
 * into the logs.
 */
#include "StoreTestSupport.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Store/DecodingError.h"
#include "Quillary/Store/ReferenceDate.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Analytics/RecordingAnalytics.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using nlohmann::ordered_json;
using quillary::DecodingError;
using quillary::HighlighterSyntax;
using quillary::SnippetEntity;

namespace {

// Parses anew on each call, so a test may change its copy freely. The lowercasedName is not the
// lower case of "Mail", so a decoder that recomputed it would be noticed.
ordered_json minimalJson()
{
    return ordered_json::parse(R"({
        "id": "A1", "name": "Mail", "lowercasedName": "MAIL kept", "template": "Dear {@text@}",
        "createdAt": 700000000.25, "lastUpdateAt": 700000100
    })");
}

class FakeLoader : public quillary::SnippetTemplateLoading
{
public:
    std::optional<QString> loadTemplate(const QString &id) override
    {
        return id == "known" ? std::optional<QString>("loaded") : std::nullopt;
    }
    std::optional<QString> loadPlainTextTemplate(const QString &id) override
    {
        return id == "known" ? std::optional<QString>("loaded plain") : std::nullopt;
    }
};

// Reads as "Hello world" once the font table and the bold group are resolved. Tests compare only
// the start of the plain form, because the closing \par may leave a line break behind it.
const QString kRtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 Hello "
                                    "{\\b world}\\par}");

} // namespace

TEST(SnippetEntityJsonTest, DecodesWithDefaults)
{
    const SnippetEntity entity = SnippetEntity::fromJson(minimalJson());
    EXPECT_EQ(entity.id, "A1");
    EXPECT_EQ(entity.lowercasedName, "MAIL kept"); // taken as it stands
    EXPECT_EQ(entity.storedTemplate, "Dear {@text@}");
    // The JSON has no member for the plain text: with the plaintext syntax it is the template
    // itself.
    EXPECT_EQ(entity.storedTemplatePlainText, "Dear {@text@}");
    EXPECT_EQ(entity.syntax, HighlighterSyntax::plaintext);
    EXPECT_FALSE(entity.quickAccessMenu);
    EXPECT_EQ(entity.resolveCounter, 0);
    EXPECT_EQ(entity.version, 1);
    EXPECT_EQ(entity.snippetDescription, std::nullopt);
    EXPECT_EQ(entity.tags, std::nullopt);
    EXPECT_EQ(entity.lastUsedAt, std::nullopt);
    EXPECT_EQ(entity.templateLoader, nullptr);
    // Dates are seconds counted from 2001-01-01 UTC. 700000000 s are 8101 days and 73600 s, which
    // gives 2023-03-08 20:26:40, and the remaining .25 becomes 250 ms.
    EXPECT_EQ(entity.createdAt, QDateTime(QDate(2023, 3, 8), QTime(20, 26, 40, 250), Qt::UTC));
}

TEST(SnippetEntityJsonTest, ReadsEveryMember)
{
    ordered_json json = minimalJson();
    json["syntax"] = "swift";
    json["syntaxDisplayName"] = "Rich Text (RTF)"; // never read
    json["snippetDescription"] = "d";
    json["keyword"] = "k";
    json["collection"] = "c";
    json["tags"] = {"a", "", "b"};
    json["lastUsedAt"] = 1;
    json["quickAccessMenu"] = true;
    json["resolveCounter"] = 7;
    // A whole number written as a float is accepted for an integer member; 1.5 is refused, as the
    // table of failures below shows.
    json["version"] = 3.0;
    json["somethingElse"] = {{"x", 1}};
    const SnippetEntity entity = SnippetEntity::fromJson(json);
    EXPECT_EQ(entity.syntax, HighlighterSyntax::swift);
    EXPECT_EQ(entity.snippetDescription, "d");
    EXPECT_EQ(entity.keyword, "k");
    EXPECT_EQ(entity.collection, "c");
    EXPECT_EQ(entity.tags, (QStringList {"a", "", "b"}));
    EXPECT_EQ(entity.lastUsedAt, quillary::referenceDate::dateFromSecondsSinceReferenceDate(1));
    EXPECT_TRUE(entity.quickAccessMenu);
    EXPECT_EQ(entity.resolveCounter, 7);
    EXPECT_EQ(entity.version, 3);
}

TEST(SnippetEntityJsonTest, NullOptionalsTakeDefaults)
{
    ordered_json json = minimalJson();
    // A null here means the same as a missing member. That does not hold for required members: a
    // null id is an error of kind valueNotFound.
    for (const char *key : {"syntax", "snippetDescription", "keyword", "collection", "tags",
                            "lastUsedAt", "quickAccessMenu", "resolveCounter", "version"}) {
        json[key] = nullptr;
    }
    const SnippetEntity entity = SnippetEntity::fromJson(json);
    EXPECT_EQ(entity.syntax, HighlighterSyntax::plaintext);
    EXPECT_EQ(entity.version, 1);
    EXPECT_EQ(entity.keyword, std::nullopt);
}

TEST(SnippetEntityJsonTest, FailuresNameKindAndKey)
{
    struct Case
    {
        const char *label;
        std::function<void(ordered_json &)> change;
        DecodingError::Kind kind;
        const char *key;
    };
    // Each row spoils one member of a fresh minimalJson(). An absent required member gives
    // keyNotFound, a null one valueNotFound, a wrong JSON type typeMismatch, and a syntax string
    // that names no known format dataCorrupted.
    const Case cases[] = {
        {"no lastUpdateAt", [](auto &j) { j.erase("lastUpdateAt"); },
         DecodingError::Kind::keyNotFound, "lastUpdateAt"},
        {"null id", [](auto &j) { j["id"] = nullptr; }, DecodingError::Kind::valueNotFound, "id"},
        {"no template", [](auto &j) { j.erase("template"); }, DecodingError::Kind::keyNotFound,
         "template"},
        {"unknown syntax", [](auto &j) { j["syntax"] = "richtext"; },
         DecodingError::Kind::dataCorrupted, "syntax"},
        {"syntax number", [](auto &j) { j["syntax"] = 4; }, DecodingError::Kind::typeMismatch,
         "syntax"},
        {"keyword number", [](auto &j) { j["keyword"] = 5; }, DecodingError::Kind::typeMismatch,
         "keyword"},
        {"tag number",
         [](auto &j) {
             // nlohmann turns this list into the array ["a", 1], not into an object. The error
             // names the member and not the position of the bad tag.
             j["tags"] = {"a", 1};
         },
         DecodingError::Kind::typeMismatch, "tags"},
        {"date text", [](auto &j) { j["createdAt"] = "2024-01-01"; },
         DecodingError::Kind::typeMismatch, "createdAt"},
        {"flag text", [](auto &j) { j["quickAccessMenu"] = "YES"; },
         DecodingError::Kind::typeMismatch, "quickAccessMenu"},
        {"fraction counter", [](auto &j) { j["resolveCounter"] = 1.5; },
         DecodingError::Kind::typeMismatch, "resolveCounter"},
    };
    for (const Case &c : cases) {
        ordered_json json = minimalJson();
        c.change(json);
        try {
            SnippetEntity::fromJson(json);
            ADD_FAILURE() << c.label << ": decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.label;
            EXPECT_EQ(error.key(), QString::fromLatin1(c.key)) << c.label;
        }
    }
    EXPECT_THROW(SnippetEntity::fromJson(ordered_json::array()), DecodingError);
}

// The plain form is computed from the RTF while decoding, and plainContent() agrees with it;
// templateText() still returns the RTF source unchanged.
TEST(SnippetEntityJsonTest, RichTextPlainFormIsDerived)
{
    ordered_json json = minimalJson();
    json["syntax"] = "richText";
    json["template"] = kRtf.toStdString();
    const SnippetEntity entity = SnippetEntity::fromJson(json);
    ASSERT_TRUE(entity.storedTemplatePlainText);
    EXPECT_TRUE(entity.storedTemplatePlainText->startsWith("Hello world"))
        << entity.storedTemplatePlainText->toStdString();
    EXPECT_EQ(entity.plainContent(), *entity.storedTemplatePlainText);
    EXPECT_EQ(entity.templateText(), kRtf);
}

TEST(SnippetEntityJsonTest, EncodesMembersInOrderWithNulls)
{
    SnippetEntity entity = storetest::makeSnippet("X", "Name");
    entity.syntax = HighlighterSyntax::pgsql;
    entity.storedTemplate.reset();
    const ordered_json json = entity.toJson();
    std::vector<std::string> keys;
    // ordered_json keeps the order of insertion, so this list is the order in which toJson() wrote
    // the members; a plain nlohmann::json would sort them by key.
    for (const auto &item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys,
              (std::vector<std::string> {
                  "id", "name", "lowercasedName", "snippetDescription", "keyword", "template",
                  "syntax", "syntaxDisplayName", "collection", "tags", "createdAt", "lastUpdateAt",
                  "lastUsedAt", "quickAccessMenu", "resolveCounter", "version"}));
    // Optional members without a value are written as null rather than left out, so the key list
    // above stays complete.
    for (const char *key : {"snippetDescription", "keyword", "collection", "tags", "lastUsedAt"}) {
        EXPECT_TRUE(json[key].is_null()) << key;
    }
    EXPECT_EQ(json["template"], ""); // no stored template and no loader
    EXPECT_EQ(json["syntax"], "pgsql");
    EXPECT_EQ(json["syntaxDisplayName"], "PostgreSQL");
    EXPECT_EQ(json["version"], 1);
}

TEST(SnippetEntityJsonTest, RoundTrip)
{
    SnippetEntity entity = storetest::makeSnippet("R", "Round");
    entity.tags = QStringList {"x", "y"};
    entity.lastUsedAt = QDateTime::fromMSecsSinceEpoch(1700000200123, Qt::UTC);
    entity.keyword = "kw";
    entity.resolveCounter = 42;
    // nlohmann::json sorts its members by key, so decoding gets them in another order than
    // toJson() wrote them.
    const SnippetEntity back
        = SnippetEntity::fromJson(nlohmann::json::parse(entity.toJson().dump()));
    EXPECT_EQ(back.toJson(), entity.toJson());
    EXPECT_EQ(back.lastUsedAt, entity.lastUsedAt);
    EXPECT_EQ(back.createdAt, entity.createdAt);
}

TEST(SnippetEntityTest, TemplateAccessorsFallBackToTheLoader)
{
    SnippetEntity entity = storetest::makeSnippet("known");
    entity.storedTemplate.reset();
    entity.storedTemplatePlainText.reset();
    EXPECT_EQ(entity.templateText(), "");
    entity.templateLoader = std::make_shared<FakeLoader>();
    EXPECT_EQ(entity.templateText(), "loaded");
    EXPECT_EQ(entity.templatePlainText(), "loaded plain");
    entity.id = "unknown";
    EXPECT_EQ(entity.templateText(), "");
    EXPECT_EQ(entity.templatePlainText(), "");
    // The loader has nothing for the id "unknown", so this text can come only from the stored
    // field.
    entity.storedTemplate = "stored";
    EXPECT_EQ(entity.templateText(), "stored");
}

TEST(SnippetEntityTest, PlainContentOfUnreadableRichTextIsTheTemplate)
{
    SnippetEntity entity = storetest::makeSnippet("r");
    entity.syntax = HighlighterSyntax::richText;
    // Text that cannot be read as RTF is returned as it stands, with the placeholder intact,
    // instead of an empty plain form.
    entity.storedTemplate = "just {@date@} words, no RTF";
    EXPECT_EQ(entity.plainContent(), *entity.storedTemplate);
    entity.storedTemplate = kRtf;
    EXPECT_TRUE(entity.plainContent().startsWith("Hello world"));
    entity.syntax = HighlighterSyntax::markdown;
    EXPECT_EQ(entity.plainContent(), kRtf);
}

// excerpt() works on the plain text: line breaks become spaces, with \r\n counting as one, the
// outer white space goes, and what is left is cut to 100 characters.
TEST(SnippetEntityTest, Excerpt)
{
    SnippetEntity entity = storetest::makeSnippet("e");
    const std::pair<QString, QString> cases[] = {
        {"  first line\r\nsecond line  ", "first line second line"},
        {"\n\n\ttext\n", "text"},
        {"", ""},
        {QString(300, 'a'), QString(100, 'a')},
        // 99 characters, then a line break and more: the space at the cut is trimmed away.
        {QString(99, 'b') + "\nccc", QString(99, 'b')},
        // Characters, not UTF-16 units: each flag is one character of four units.
        {QString(120, 'x').replace(QRegularExpression("x"), QStringLiteral("\U0001F1E9\U0001F1EA")),
         QString(100, 'x').replace(QRegularExpression("x"),
                                   QStringLiteral("\U0001F1E9\U0001F1EA"))},
    };
    // Long characters made of a letter and many combining marks.
    const QString heavy = QStringLiteral("a") + QString(50, QChar(0x0301));
    // One heavy character is 51 UTF-16 units, so 120 of them are 6120 units and the excerpt keeps
    // 5100; an "e" with its accent is two units, so 200 remain of 2000.
    std::vector<std::pair<QString, QString>> more {
        {heavy.repeated(120), heavy.repeated(100)},
        {QStringLiteral("e\u0301").repeated(1000), QStringLiteral("e\u0301").repeated(100)},
    };
    more.insert(more.end(), std::begin(cases), std::end(cases));
    for (const auto &[plain, expected] : more) {
        entity.storedTemplatePlainText = plain;
        EXPECT_EQ(entity.excerpt(), expected) << plain.toStdString();
    }
}

TEST(SnippetEntityJsonTest, AnUnknownFormatIsNamedToPeopleButNotToTheLogs)
{
    ordered_json json = minimalJson();
    json["syntax"] = "Klingon of /home/ann/My Notes/x";
    try {
        SnippetEntity::fromJson(json);
        FAIL() << "decoded";
    } catch (const DecodingError &error) {
        EXPECT_TRUE(error.errorDescription().contains("Klingon of /home/ann/My Notes/x"))
            << error.errorDescription().toStdString();
        const auto sdk = std::make_shared<platform::RecordingAnalytics>();
        platform::Analytics::setShared(sdk);
        quillary::AppLogger::record(error);
        // The full description is joined to the message here, so the log must drop the name even
        // when the text reaches it ready-made.
        quillary::AppLogger::migration().fault(
            QStringLiteral("Migration failed: ") + error.errorDescription(), true);
        // Cleared before the assertions, since a failing ASSERT leaves the test at once and would
        // keep the recorder installed for later tests.
        platform::Analytics::setShared(nullptr);
        ASSERT_EQ(sdk->errors().size(), 1u);
        ASSERT_EQ(sdk->logLines().size(), 1u);
        const QString recorded = sdk->errors()[0].extraUserInfo.value("message").toString();
        for (const QString &sent : {recorded, sdk->logLines()[0]}) {
            EXPECT_FALSE(sent.contains("Klingon")) << sent.toStdString();
            EXPECT_FALSE(sent.contains("Notes")) << sent.toStdString();
            EXPECT_TRUE(sent.contains("No format is named")) << sent.toStdString();
        }
    }
}
