/*
 * Checks that the loader handed out by the repository reads template texts from the store by id,
 * and that an entity without texts of its own gets them through it.
 */
#include "RepositoryFixture.h"

#include "Quillary/Store/SnippetTemplateLoader.h"

using namespace quillary;
using storetest::RepositoryFixture;

namespace {

using SnippetTemplateLoaderTest = RepositoryFixture;

TEST_F(SnippetTemplateLoaderTest, ReadsTheStoredTextsById)
{
    SnippetEntity rich = snippet("rich", "R");
    rich.storedTemplate = QStringLiteral("{\\rtf1 Hi}");
    rich.storedTemplatePlainText = QStringLiteral("Hi");
    openRepository({rich, snippet("bare", "B")});
    // Clears the plain form in the record itself, so the loader must report nullopt for it and not
    // derive it from the template.
    record("bare")->setTemplatePlainText(std::nullopt);
    database->viewContext().save();

    const auto loader = repository->templateLoader();
    // Repeated calls hand out the same loader.
    EXPECT_EQ(loader, repository->templateLoader());
    EXPECT_EQ(loader->loadTemplate(QStringLiteral("rich")), QStringLiteral("{\\rtf1 Hi}"));
    EXPECT_EQ(loader->loadPlainTextTemplate(QStringLiteral("rich")), QStringLiteral("Hi"));
    EXPECT_EQ(loader->loadTemplate(QStringLiteral("bare")), QStringLiteral("Hello {@clipboard@}"));
    EXPECT_FALSE(loader->loadPlainTextTemplate(QStringLiteral("bare")).has_value());
    EXPECT_FALSE(loader->loadTemplate(QStringLiteral("missing")).has_value());
    EXPECT_FALSE(loader->loadPlainTextTemplate(QStringLiteral("missing")).has_value());
}

TEST_F(SnippetTemplateLoaderTest, EntitiesWithoutTextLoadItOnDemand)
{
    openRepository({snippet("s", "S")});
    SnippetEntity lean = snippet("s", "S");
    lean.storedTemplate.reset();
    lean.storedTemplatePlainText.reset();
    lean.templateLoader = repository->templateLoader();
    EXPECT_EQ(lean.templateText(), QStringLiteral("Hello {@clipboard@}"));
    // Nothing is stored under this id, and the miss turns into an empty text.
    lean.id = QStringLiteral("other");
    EXPECT_EQ(lean.templateText(), QString());
}

} // namespace
