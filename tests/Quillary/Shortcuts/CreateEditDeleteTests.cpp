/*
 * Takes snippets through creation, editing and deletion by intent and compares the stored record
 * with what was asked for. `perform` gets the fixture as its surroundings, `finish` returns the
 * result or throws, and `stored` reads the record back by id. Creation refuses missing values,
 * whereas an edit treats a missing or blank text as "keep what is there". Permission and
 * disappearing records are simulated through the fixture's `readOnly` set and its
 * `duringPermissionCheck` hook.
 */
#include "ShortcutsFixture.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Shortcuts/CollectionsOptionsProvider.h"
#include "Quillary/Shortcuts/CreateSnippetError.h"
#include "Quillary/Shortcuts/CreateSnippetIntent.h"
#include "Quillary/Shortcuts/DeleteSnippetIntent.h"
#include "Quillary/Shortcuts/EditSnippetIntent.h"
#include "Quillary/Shortcuts/GetSnippetError.h"
#include "Quillary/Store/SnippetsRepositoryError.h"

#include "Platform/Intents/IntentUsageError.h"

using namespace quillary;
using IntentError::CreateSnippetError;
using IntentError::GetSnippetError;

namespace shortcutstest {
namespace {

using CreateSnippetTest = ShortcutsFixture;

// Fills in just the two values a new snippet must have, so each test sets only the further fields
// it is about.
CreateSnippetIntent creating(const QString &name, const QString &templateText)
{
    CreateSnippetIntent intent;
    intent.values.name = name;
    intent.values.templateText = templateText;
    return intent;
}

TEST_F(CreateSnippetTest, NameIsCheckedBeforeTemplateAndNothingIsStored)
{
    // In the first case both values are blank, and the error must name the missing name. The
    // second has a name, so the template of a blank and a newline is what gets reported.
    const struct
    {
        QString name;
        QString templateText;
        CreateSnippetError::Kind kind;
    } cases[] = {
        {QStringLiteral("   "), QString(), CreateSnippetError::Kind::missingName},
        {QStringLiteral("Name"), QStringLiteral(" \n"), CreateSnippetError::Kind::missingTemplate}};
    for (const auto &testCase : cases) {
        try {
            finish(creating(testCase.name, testCase.templateText).perform(*this));
            ADD_FAILURE() << "no error";
        } catch (const CreateSnippetError &error) {
            EXPECT_EQ(error.kind(), testCase.kind);
        }
    }
    EXPECT_TRUE(snippets->allSnippets().empty());
}

// Blanks around the name and the template are checked for but not trimmed away. The lowercase name
// is derived with the same blanks, so `  Mixed Name ` gives `  mixed name `.
TEST_F(CreateSnippetTest, StoresTheValuesAsTyped)
{
    auto intent = creating(QStringLiteral("  Mixed Name "), QStringLiteral(" body "));
    intent.values.keyword = QStringLiteral("kw");
    intent.values.format = QStringLiteral("javascript");
    intent.values.quickAccessMenu = true;
    const auto created = finish(intent.perform(*this));
    const auto record = stored(created.id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, QStringLiteral("  Mixed Name "));
    EXPECT_EQ(record->lowercasedName, QStringLiteral("  mixed name "));
    EXPECT_EQ(record->storedTemplate, QStringLiteral(" body "));
    EXPECT_EQ(record->syntax, HighlighterSyntax::javascript);
    EXPECT_TRUE(record->quickAccessMenu);
    EXPECT_EQ(record->resolveCounter, 0);
    // An id that equals its own uppercase form contains no lowercase letters.
    EXPECT_EQ(created.id, created.id.toUpper());
    // The format was given as `javascript`, but the result carries the display name.
    EXPECT_EQ(created.format, QStringLiteral("JavaScript"));
}

TEST_F(CreateSnippetTest, NoFormatIsPlainTextAndAnUnknownOneIsRefusedWithTheValidNames)
{
    // Both an empty and a blank format count as not given.
    for (const auto &format : {QString(), QStringLiteral("  ")}) {
        auto intent = creating(QStringLiteral("n"), QStringLiteral("t"));
        intent.values.format = format;
        EXPECT_EQ(stored(finish(intent.perform(*this)).id)->syntax, HighlighterSyntax::plaintext);
    }
    // Formats are matched by display name, ignoring case and surrounding blanks. The lambda builds
    // and starts the intent in place, so that the new id can be looked up in the same expression.
    EXPECT_EQ(stored(finish([&] {
                         auto intent = creating(QStringLiteral("n"), QStringLiteral("t"));
                         intent.values.format = QStringLiteral(" rich text (rtf) ");
                         return intent.perform(*this);
                     }())
                         .id)
                  ->syntax,
              HighlighterSyntax::richText);
    // Three snippets exist by now, so the check at the end compares counts instead of expecting an
    // empty store.
    const auto before = snippets->allSnippets().size();
    // `JS` shows that abbreviations are not accepted either. The message has to repeat the
    // rejected text and list the valid names, so the user can correct the value.
    for (const auto &format : {QStringLiteral("JS"), QStringLiteral("Klingon")}) {
        auto intent = creating(QStringLiteral("n"), QStringLiteral("t"));
        intent.values.format = format;
        try {
            finish(intent.perform(*this));
            ADD_FAILURE() << "no error for " << format.toStdString();
        } catch (const platform::IntentUsageError &error) {
            EXPECT_TRUE(error.message().contains(format)) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("JavaScript"))) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("Rich Text (RTF)")));
        }
    }
    EXPECT_EQ(snippets->allSnippets().size(), before);
}

TEST_F(CreateSnippetTest, RichTextKeepsTheRtfAndStoresItsPlainText)
{
    // The template is kept with its RTF control words, while the plain text beside it holds only
    // the readable words, with the bold group merged into the sentence.
    auto intent = creating(QStringLiteral("r"), QStringLiteral("{\\rtf1\\ansi Hello {\\b world}}"));
    intent.values.format = QStringLiteral("Rich Text (RTF)");
    const auto record = stored(finish(intent.perform(*this)).id);
    EXPECT_EQ(record->storedTemplate, QStringLiteral("{\\rtf1\\ansi Hello {\\b world}}"));
    EXPECT_EQ(record->storedTemplatePlainText, QStringLiteral("Hello world"));
}

TEST_F(CreateSnippetTest, BlankCollectionIsNoneAndTagsAreStoredAsTheTagsRepositoryWould)
{
    auto intent = creating(QStringLiteral("n"), QStringLiteral("t"));
    intent.values.collection = QString();
    // Three cleaning rules at once: ` a,b ` loses its blanks and comma and becomes `ab`, ` , `
    // ends up empty and is dropped, and the 32 characters of the last tag are cut to 30.
    intent.values.tags = QStringList {QStringLiteral(" a,b "), QStringLiteral(" , "),
                                      QString(30, QLatin1Char('x')) + "yz"};
    const auto record = stored(finish(intent.perform(*this)).id);
    EXPECT_EQ(record->collection, std::nullopt);
    ASSERT_TRUE(record->tags);
    EXPECT_EQ(*record->tags, QStringList({QStringLiteral("ab"), QString(30, QLatin1Char('x'))}));
}

// Collections are trimmed but keep their commas, unlike tags. Either entry for all, in any case,
// means no collection and is stored as unset.
TEST_F(CreateSnippetTest, CollectionsKeepTheirCommasAndTheResultIsTheStoredRecord)
{
    const struct
    {
        QString given;
        std::optional<QString> kept;
    } cases[] = {
        {QStringLiteral(" Sales, EMEA "), QStringLiteral("Sales, EMEA")},
        {QStringLiteral("R,D"), QStringLiteral("R,D")},
        {QStringLiteral("all snippets"), std::nullopt},
        {QStringLiteral("ALL COLLECTIONS"), std::nullopt},
    };
    for (const auto &testCase : cases) {
        auto intent = creating(QStringLiteral("n"), QStringLiteral("t"));
        intent.values.collection = testCase.given;
        // This tag is changed by cleaning, so a result that merely echoed the input would differ
        // from the record.
        intent.values.tags = QStringList {QStringLiteral("x,y")};
        const auto created = finish(intent.perform(*this));
        const auto record = stored(created.id);
        // Stops here if the record is missing, because the lines below dereference the optional.
        ASSERT_TRUE(record);
        EXPECT_EQ(record->collection, testCase.kept) << testCase.given.toStdString();
        EXPECT_EQ(created.collection, record->collection);
        EXPECT_EQ(created.tags, record->tags);
        EXPECT_EQ(created.lastUpdatedDate, record->lastUpdateAt);
    }
}

class EditSnippetTest : public ShortcutsFixture
{
protected:
    void SetUp() override
    {
        // Must come first, since `add` already needs the fixture's store.
        ShortcutsFixture::SetUp();
        // The optional fields are filled in so that an edit which drops one of them by mistake is
        // noticed.
        original = add(QStringLiteral("Original"), QStringLiteral("Body"), [](SnippetEntity &s) {
            s.keyword = QStringLiteral("kw");
            s.collection = QStringLiteral("Work");
            s.tags = QStringList {QStringLiteral("one")};
            s.quickAccessMenu = true;
        });
    }

    // Only the snippet is set. The other values stay unset, which an edit reads as "leave
    // unchanged".
    EditSnippetIntent editing() const
    {
        EditSnippetIntent intent;
        intent.snippet = ShortcutSnippet(original);
        return intent;
    }

    SnippetEntity original;
};

// An edit without values is still a write, so the version goes up by exactly one.
TEST_F(EditSnippetTest, OnlyTheSnippetChangesNothingButTheDateAndVersion)
{
    const auto edited = finish(editing().perform(*this));
    const auto record = stored(original.id);
    EXPECT_EQ(record->name, original.name);
    EXPECT_EQ(record->keyword, original.keyword);
    EXPECT_EQ(record->collection, original.collection);
    EXPECT_EQ(record->tags, original.tags);
    EXPECT_TRUE(record->quickAccessMenu);
    EXPECT_EQ(record->storedTemplate, QStringLiteral("Body"));
    EXPECT_EQ(record->version, original.version + 1);
    // Not strictly greater, because both writes can fall on the same clock reading.
    EXPECT_GE(record->lastUpdateAt, original.lastUpdateAt);
    EXPECT_EQ(edited.name, original.name);
}

// The blank name and collection keep `Original` and `Work`. `false` is a real value, not a missing
// one, so it replaces the stored `true`.
TEST_F(EditSnippetTest, BlankTextsKeepAndGivenTextsReplace)
{
    auto intent = editing();
    intent.values.name = QStringLiteral("  ");
    intent.values.keyword = QStringLiteral("new kw");
    intent.values.collection = QStringLiteral("   ");
    intent.values.quickAccessMenu = false;
    intent.values.format = QStringLiteral("python");
    intent.values.templateText = QStringLiteral("print()");
    finish(intent.perform(*this));
    auto record = stored(original.id);
    EXPECT_EQ(record->name, QStringLiteral("Original"));
    EXPECT_EQ(record->keyword, QStringLiteral("new kw"));
    EXPECT_EQ(record->collection, QStringLiteral("Work"));
    EXPECT_FALSE(record->quickAccessMenu);
    EXPECT_EQ(record->syntax, HighlighterSyntax::python);
    EXPECT_EQ(record->storedTemplate, QStringLiteral("print()"));

    intent = editing();
    intent.values.name = QStringLiteral("Renamed");
    finish(intent.perform(*this));
    record = stored(original.id);
    // Renaming must refresh the derived lowercase name too, or the two would drift apart.
    EXPECT_EQ(record->lowercasedName, QStringLiteral("renamed"));
}

TEST_F(EditSnippetTest, RemoveEntriesClearCollectionAndTags)
{
    auto intent = editing();
    // An empty list counts as not given, so the tag `one` survives. Clearing takes the explicit
    // entry used below.
    intent.values.tags = QStringList {};
    finish(intent.perform(*this));
    EXPECT_EQ(stored(original.id)->tags, QStringList {QStringLiteral("one")});

    // The remove entry wins over other tags in the same list: `two` is not stored and the field
    // ends up unset.
    intent.values.tags = QStringList {QStringLiteral("two"), QStringLiteral("(Remove Tags)")};
    intent.values.collection = LocalizedStrings::snippets::collections::all();
    finish(intent.perform(*this));
    EXPECT_EQ(stored(original.id)->tags, std::nullopt);
    EXPECT_EQ(stored(original.id)->collection, std::nullopt);
}

TEST_F(EditSnippetTest, EitherAllEntryInAnyCaseClearsTheCollectionAndNamesKeepCommas)
{
    // `true` asks for the choices including the one that clears the collection, which comes first.
    // Taking it from the provider ties what is offered to what the edit accepts.
    const auto offered = CollectionsOptionsProvider {snippets.get(), true}.values();
    ASSERT_FALSE(offered.isEmpty());
    for (const auto &entry :
         {offered.first(), QStringLiteral(" all snippets "), QStringLiteral("All Collections"),
          QStringLiteral("all COLLECTIONS")}) {
        auto intent = editing();
        // Each round stores a collection first, so that there is something to clear. Its comma
        // must survive the edit.
        intent.values.collection = QStringLiteral("Sales, EMEA");
        EXPECT_EQ(finish(intent.perform(*this)).collection, QStringLiteral("Sales, EMEA"));
        EXPECT_EQ(stored(original.id)->collection, QStringLiteral("Sales, EMEA"));

        intent.values.collection = entry;
        const auto edited = finish(intent.perform(*this));
        EXPECT_EQ(stored(original.id)->collection, std::nullopt) << entry.toStdString();
        EXPECT_EQ(edited.collection, std::nullopt);
        // The only snippet that had a collection has lost it, so no name is left to list.
        EXPECT_EQ(CollectionsOptionsProvider::collectionNames(*snippets, false), QStringList());
    }
}

// The new name is valid, but it must not be stored when the format beside it is refused. The
// unchanged version shows that no write took place at all.
TEST_F(EditSnippetTest, AnUnknownFormatIsRefusedAndNothingIsWritten)
{
    auto intent = editing();
    intent.values.name = QStringLiteral("Changed");
    intent.values.format = QStringLiteral("Klingon");
    EXPECT_THROW(finish(intent.perform(*this)), platform::IntentUsageError);
    EXPECT_EQ(stored(original.id)->name, QStringLiteral("Original"));
    EXPECT_EQ(stored(original.id)->version, original.version);
}

TEST_F(EditSnippetTest, FailsWhenGoneReadOnlyOrVanishingBeforeTheWrite)
{
    // The record can be found but not changed, so the failure is about permission and the old name
    // stays.
    readOnly.insert(original.id);
    auto intent = editing();
    intent.values.name = QStringLiteral("Changed");
    try {
        finish(intent.perform(*this));
        ADD_FAILURE() << "no error";
    } catch (const SnippetsRepositoryError &error) {
        EXPECT_EQ(error.kind(), SnippetsRepositoryError::Kind::noPermissionToEditAll);
    }
    EXPECT_EQ(stored(original.id)->name, QStringLiteral("Original"));
    readOnly.clear();

    // Deletes the record while permission is being checked, after the edit has begun and before it
    // writes. The edit must report the snippet as not found and not bring it back.
    duringPermissionCheck = [this] { snippets->deleteSnippet(original.id); };
    EXPECT_THROW(finish(intent.perform(*this)), GetSnippetError);
    // Without the hook, the next run meets a snippet that was gone from the start and has to fail
    // in the same way.
    duringPermissionCheck = nullptr;
    EXPECT_THROW(finish(intent.perform(*this)), GetSnippetError);
}

using DeleteSnippetTest = ShortcutsFixture;

TEST_F(DeleteSnippetTest, DeletesOnceThenReportsNotFoundAndKeepsReadOnlySnippets)
{
    // This template must come through both deletion attempts on other snippets unchanged.
    const auto kept = add(QStringLiteral("Kept"), QStringLiteral("{@snippet|x@}"));
    const auto gone = add(QStringLiteral("Gone"));
    const auto shared = add(QStringLiteral("Shared"));
    readOnly.insert(shared.id);
    DeleteSnippetIntent intent;
    intent.snippet = ShortcutSnippet(gone);
    finish(intent.perform(*this));
    EXPECT_EQ(names(), QStringList({QStringLiteral("Kept"), QStringLiteral("Shared")}));
    // The intent still holds the deleted snippet, so a second run finds no record and throws.
    EXPECT_THROW(finish(intent.perform(*this)), GetSnippetError);

    intent.snippet = ShortcutSnippet(shared);
    // A read-only snippet raises a different error type from a missing one, and it stays in the
    // list.
    EXPECT_THROW(finish(intent.perform(*this)), SnippetsRepositoryError);
    EXPECT_EQ(names(), QStringList({QStringLiteral("Kept"), QStringLiteral("Shared")}));
    EXPECT_EQ(stored(kept.id)->storedTemplate, QStringLiteral("{@snippet|x@}"));
}

} // namespace
} // namespace shortcutstest
