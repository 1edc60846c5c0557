/*
 * Checks the tag filter from its view model up to the chips above a real list. The model tests
 * toggle, restore and delete tags, then compare the selection in the filter, in the repository and
 * in the stored settings, which have to agree. The strip tests click chips in a window and count
 * the rows left in the list. Every fixture test opens its library before it makes a filter or
 * shows a list, since both are built over the repository and the tags.
 */
#include "TagsTestSupport.h"

#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Screens/TagsFilterView.h"
#include "Quillary/Screens/TagsFilterViewModel.h"
#include "Quillary/Store/SettingsRepository.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QTest>

using namespace quillary;
using tagstest::makeSnippet;

namespace {

class TagsFilterTest : public tagstest::TagsFixture
{
protected:
    std::unique_ptr<TagsFilterViewModel> makeFilter()
    {
        return std::make_unique<TagsFilterViewModel>(*repository, *tags);
    }

    // Reads the setting itself instead of asking the filter, so it shows what a later start would
    // restore. A missing value comes back as an empty list.
    QStringList storedFilter() const
    {
        return sharedSettings->decodedJSON<QStringList>(SharedSettingsKeys::selectedSnippetTags())
            .value_or(QStringList());
    }
};

TEST_F(TagsFilterTest, TogglesKeepTheOrderOfChoosingAndTwiceRestoreTheFilter)
{
    // No snippet carries "apple"; it is passed in as a tag of its own and must be offered all the
    // same. The sorting ignores case, otherwise "Banana" would come before "apple".
    openLibrary({makeSnippet("1", "One", QStringList {"cherry", "Banana"})}, {"apple"});
    auto filter = makeFilter();
    EXPECT_EQ(filter->allTags().value(), (QStringList {"apple", "Banana", "cherry"}));
    filter->toggleTag(QStringLiteral("cherry"));
    filter->toggleTag(QStringLiteral("apple"));
    EXPECT_EQ(filter->selectedTags().value(), (QStringList {"cherry", "apple"}));
    EXPECT_EQ(repository->selectedTags(), (QStringList {"cherry", "apple"}));
    EXPECT_EQ(storedFilter(), (QStringList {"cherry", "apple"}));
    // Another spelling of "Banana" works as the same tag, and the second toggle undoes the first.
    // The tag "apple" was chosen last, so taking it out and adding it at the end leaves the order
    // as it was.
    filter->toggleTag(QStringLiteral("banana"));
    filter->toggleTag(QStringLiteral("banana"));
    filter->toggleTag(QStringLiteral("apple"));
    filter->toggleTag(QStringLiteral("apple"));
    EXPECT_EQ(filter->selectedTags().value(), (QStringList {"cherry", "apple"}));
    EXPECT_EQ(repository->selectedTags(), (QStringList {"cherry", "apple"}));
}

TEST_F(TagsFilterTest, AStoredFilterWhoseTagsAreGoneEmptiesAtTheFirstReload)
{
    // Written before the library opens, so that it is there to be restored.
    sharedSettings->setJSON(QStringList {"gone", "kept", "KEPT"},
                            SharedSettingsKeys::selectedSnippetTags());
    openLibrary({makeSnippet("1", "One", QStringList {"kept"})});
    auto filter = makeFilter();
    // As restored, until anything changes.
    EXPECT_EQ(filter->selectedTags().value(), (QStringList {"gone", "kept", "KEPT"}));
    // The new snippet has no tags, yet any change to the store makes the filter check its
    // selection. "gone" belongs to no snippet and drops out, and the two spellings of "kept"
    // become one. The repository and the settings receive the shortened list too.
    repository->insert({makeSnippet("2", "Two")}, true);
    EXPECT_EQ(filter->selectedTags().value(), QStringList {"kept"});
    EXPECT_EQ(repository->selectedTags(), QStringList {"kept"});
    EXPECT_EQ(storedFilter(), QStringList {"kept"});
}

TEST_F(TagsFilterTest, ADeletedChosenTagLeavesTheFilter)
{
    openLibrary({makeSnippet("1", "One", QStringList {"work"}),
                 makeSnippet("2", "Two", QStringList {"home"})});
    auto filter = makeFilter();
    filter->toggleTag(QStringLiteral("work"));
    filter->toggleTag(QStringLiteral("home"));
    // An empty result means the removal worked; a value would be the error.
    ASSERT_FALSE(tags->removeTag(QStringLiteral("work")).has_value());
    EXPECT_EQ(filter->allTags().value(), QStringList {"home"});
    EXPECT_EQ(repository->selectedTags(), QStringList {"home"});
}

TEST(TagChipColors, ChosenOrNotInLightAndDark)
{
    using platform::ColorScheme;
    const TagChip::Colors chosenLight = TagChip::colorsFor(true, ColorScheme::Light);
    const TagChip::Colors chosenDark = TagChip::colorsFor(true, ColorScheme::Dark);
    const TagChip::Colors plainLight = TagChip::colorsFor(false, ColorScheme::Light);
    const TagChip::Colors plainDark = TagChip::colorsFor(false, ColorScheme::Dark);
    EXPECT_EQ(chosenLight.icon, QColor(Qt::white));
    EXPECT_EQ(chosenLight.text, QColor(Qt::white));
    EXPECT_EQ(chosenDark.icon, QColor(Qt::white));
    EXPECT_EQ(chosenDark.text, platform::Colors::named(platform::Colors::Label, ColorScheme::Dark));
    // The colour that fills a chosen chip is the one that draws the icon of a plain chip, so a
    // change to one has to keep the other in step.
    EXPECT_EQ(chosenLight.fill, plainLight.icon);
    EXPECT_EQ(plainDark.icon, platform::Colors::named(platform::Colors::Tint, ColorScheme::Dark));
    EXPECT_EQ(plainLight.text,
              platform::Colors::named(platform::Colors::Label, ColorScheme::Light));
    // rgb() leaves out the transparency, so colour and alpha are checked apart. QColor stores
    // alpha as an integer, which cannot hold 0.1 exactly, hence the tolerance.
    EXPECT_EQ(plainLight.fill.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(plainLight.fill.alphaF(), 0.1, 0.01);
    EXPECT_EQ(plainDark.fill.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(plainDark.fill.alphaF(), 0.1, 0.01);
}

// The strip above a real snippets list, in a window.
class TagsStripTest : public TagsFilterTest
{
protected:
    SnippetsViewController &showList()
    {
        // Share state and alerts are left null, as these tests neither share nor delete. The last
        // value hands over the tags that the strip shows.
        SnippetsViewController::Services services {*repository, settings,     queue,   nullptr,
                                                   nullptr,     std::nullopt, &center, tags.get()};
        auto *list = new SnippetsViewController(std::move(services));
        window = std::make_unique<platform::Window>();
        window->setRootViewController(new platform::NavigationController(list));
        window->resize(420, 600);
        window->show();
        QCoreApplication::processEvents();
        return *list;
    }

    void TearDown() override
    {
        // The window goes first, because the list in it uses the repository and tags that the base
        // class takes down.
        window.reset();
        TagsFilterTest::TearDown();
    }

    SettingsRepository settings {platform::UserDefaults::inMemory()};
    std::unique_ptr<platform::Window> window;
};

TEST_F(TagsStripTest, AClickOnAChipNarrowsTheListAndASecondWidensItAgain)
{
    // Four spellings but two tags, so two chips are expected. Delta has no tags and shows only
    // while nothing is chosen.
    openLibrary({makeSnippet("1", "Alpha", QStringList {"Work"}),
                 makeSnippet("2", "Bravo", QStringList {"HOME"}),
                 makeSnippet("3", "Charlie", QStringList {"home", "work"}),
                 makeSnippet("4", "Delta")});
    SnippetsViewController &list = showList();
    TagsFilterView *strip = list.tagsView();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    QStringList shown;
    for (TagChip *chip : strip->chips()) {
        shown.append(chip->tag());
    }
    EXPECT_EQ(shown, (QStringList {"HOME", "Work"}));
    EXPECT_EQ(list.snippetCount(), 4);

    // The chip is looked up again for each click and check, so no pointer is kept across a change
    // that might replace the chips.
    QTest::mouseClick(strip->chip(QStringLiteral("Work")), Qt::LeftButton);
    EXPECT_TRUE(strip->chip(QStringLiteral("Work"))->isChosen());
    // Alpha and Charlie carry the tag; choosing "HOME" as well adds Bravo, which makes three.
    EXPECT_EQ(list.snippetCount(), 2);
    // A second chosen tag widens: any one of them is enough, in any case.
    QTest::mouseClick(strip->chip(QStringLiteral("HOME")), Qt::LeftButton);
    EXPECT_EQ(list.snippetCount(), 3);
    QTest::mouseClick(strip->chip(QStringLiteral("Work")), Qt::LeftButton);
    QTest::mouseClick(strip->chip(QStringLiteral("HOME")), Qt::LeftButton);
    EXPECT_EQ(list.snippetCount(), 4);
    EXPECT_FALSE(strip->chip(QStringLiteral("Work"))->isChosen());
}

TEST_F(TagsStripTest, ALibraryWithoutTagsShowsNoStrip)
{
    openLibrary({makeSnippet("1", "Alpha")});
    SnippetsViewController &list = showList();
    // The strip exists even without tags and is merely hidden, so it can appear later without the
    // list being built again.
    ASSERT_NE(list.tagsView(), nullptr);
    EXPECT_FALSE(list.tagsView()->isVisible());
    EXPECT_TRUE(list.tagsView()->chips().isEmpty());
    // The first tag brings it.
    ASSERT_TRUE(std::holds_alternative<QString>(tags->addTag(QStringLiteral("new"))));
    // The strip appears as soon as the tag is added, although no snippet uses it yet.
    EXPECT_TRUE(list.tagsView()->isVisible());
    EXPECT_EQ(list.tagsView()->chips().size(), 1);
}

} // namespace
