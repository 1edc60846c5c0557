/*
 * Checks how the query turns stored snippets into entities: by id, by search text and as
 * suggestions grouped by collection, and then what a single entity carries. Snippets go in through
 * add, and the query reads them through the fixture it is built on. The helpers reduce results to
 * ids or section titles in their returned order, so the comparisons cover order too.
 */
#include "ShortcutsFixture.h"

#include "Quillary/Shortcuts/ShortcutSnippet.h"
#include "Quillary/Shortcuts/ShortcutSnippetQuery.h"

using namespace quillary;

namespace shortcutstest {
namespace {

class SnippetQueryTest : public ShortcutsFixture
{
protected:
    QStringList ids(const std::vector<platform::Entity> &entities)
    {
        QStringList list;
        for (const auto &entity : entities) {
            list.append(entity.id());
        }
        return list;
    }
    QStringList titles(const platform::EntityCollection &collection)
    {
        QStringList list;
        for (const auto &section : collection.sections) {
            list.append(section.title);
        }
        return list;
    }
};

TEST_F(SnippetQueryTest, EntitiesForFollowLibraryOrderAndSkipUnknownIds)
{
    const auto beta = add(QStringLiteral("beta"));
    const auto alpha = add(QStringLiteral("Alpha"));
    ShortcutSnippetQuery query(*this);
    // beta is stored first, asked for first and asked for twice, yet the result follows name order
    // and holds each snippet once. The unknown id is dropped without an error.
    EXPECT_EQ(ids(finish(query.entitiesFor({beta.id, QStringLiteral("nope"), alpha.id, beta.id}))),
              QStringList({alpha.id, beta.id}));
    EXPECT_TRUE(finish(query.entitiesFor({QStringLiteral("nope")})).empty());
    // Stored ids are upper case and the match is exact, so the lowered id finds nothing.
    EXPECT_TRUE(finish(query.entitiesFor({alpha.id.toLower()})).empty());
}

TEST_F(SnippetQueryTest, SearchMatchesNamesOnlyIgnoringCaseAndAccents)
{
    // The keyword is the only place where "zebra" occurs, so a hit for it would mean that more
    // than names is searched.
    add(QStringLiteral("Café notes"), QStringLiteral("x"),
        [](SnippetEntity &s) { s.keyword = QStringLiteral("zebra"); });
    ShortcutSnippetQuery query(*this);
    // "CAFE" matches although it differs in case and accent. "  é n " is trimmed to "é n", which
    // spans the two words of "Café notes". Text that is empty after trimming finds nothing rather
    // than everything.
    const struct
    {
        QString text;
        int found;
    } cases[] = {{QStringLiteral("CAFE"), 1},
                 {QStringLiteral("  é n "), 1},
                 {QStringLiteral("zebra"), 0},
                 {QStringLiteral("   "), 0},
                 {QString(), 0}};
    for (const auto &testCase : cases) {
        const auto found = finish(query.entitiesMatching(testCase.text));
        // A search without hits returns no section at all, so front may be called only after this
        // check.
        const int count = found.sections.empty() ? 0 : int(found.sections.front().items.size());
        EXPECT_EQ(count, testCase.found) << testCase.text.toStdString();
        if (testCase.found == 0) {
            EXPECT_TRUE(found.sections.empty());
        }
    }
}

TEST_F(SnippetQueryTest, SectionsPutAllFirstThenCodePointOrder)
{
    add(QStringLiteral("one"), QStringLiteral("x"),
        [](SnippetEntity &s) { s.collection = QStringLiteral("b"); });
    add(QStringLiteral("two"), QStringLiteral("x"),
        [](SnippetEntity &s) { s.collection = QStringLiteral("B"); });
    add(QStringLiteral("three"));
    add(QStringLiteral("four"), QStringLiteral("x"),
        [](SnippetEntity &s) { s.collection = QStringLiteral("All"); });
    ShortcutSnippetQuery query(*this);
    const auto suggested = finish(query.suggestedEntities());
    // "B" (U+0042) sorts before "b" (U+0062), and the two stay separate sections because case is
    // not folded here. "All" would come first by code point as well.
    EXPECT_EQ(titles(suggested),
              QStringList({QStringLiteral("All"), QStringLiteral("B"), QStringLiteral("b")}));
    // The first section holds "four", whose collection is named "All", and "three", which has
    // none. Snippets from other collections are not repeated there, and "four" leads by name.
    ASSERT_EQ(suggested.sections.front().items.size(), 2u);
    EXPECT_EQ(suggested.sections.front().items[0].displayRepresentation().title,
              QStringLiteral("four"));
    for (const auto &section : suggested.sections) {
        for (const auto &item : section.items) {
            // Suggesting snippets does not expand them, so this property must hold no value.
            EXPECT_TRUE(std::holds_alternative<std::monostate>(
                item.value(QStringLiteral("expandedTemplate"))));
        }
    }
}

TEST_F(SnippetQueryTest, EntityCarriesPlainContentFormatAndAnEncodedDeeplink)
{
    const auto rich = add(QStringLiteral("Rich"), QStringLiteral("{\\rtf1\\ansi Bold {\\b text}}"),
                          [](SnippetEntity &s) {
                              s.syntax = HighlighterSyntax::richText;
                              s.id = QStringLiteral("R&D id");
                              s.resolveCounter = 4;
                          });
    const ShortcutSnippet entity(rich);
    // The template is stored as RTF markup, but the entity carries plain text: the group braces
    // and the bold control word are gone.
    EXPECT_EQ(entity.templateText, QStringLiteral("Bold text"));
    EXPECT_EQ(entity.format, QStringLiteral("Rich Text (RTF)"));
    EXPECT_EQ(entity.expandCounter, 4);
    // The id was replaced in the edit above; its & becomes %26 and its space %20.
    EXPECT_EQ(entity.deeplink, QStringLiteral("quillary://snippet?id=R%26D%20id"));
    EXPECT_EQ(entity.displayRepresentation().subtitle, QStringLiteral("Rich Text (RTF)"));

    // Converting to a platform entity and back must keep the creation date, and a snippet without
    // a use must come back without a date rather than with a default one.
    const auto roundTrip = ShortcutSnippet::fromEntity(entity.toEntity());
    EXPECT_EQ(roundTrip.id, entity.id);
    EXPECT_EQ(roundTrip.createdDate, entity.createdDate);
    EXPECT_EQ(roundTrip.lastUsedDate, std::nullopt);
}

} // namespace
} // namespace shortcutstest
