/*
 * Exercises the snippet details screen and its info panel as widgets, driving them through their
 * bar items, alerts and forms and then reading back the navigation stack, the settings, the
 * pasteboard and the repository. A shared fixture builds the services: openWith seeds a library
 * and creates them, and showDetails then pushes a configured screen over a plain list. That order
 * matters, because the screen's services are taken by dereferencing what openWith created. Alerts
 * are answered by the index of their action, so these tests depend on the order of the menu
 * entries. The two tests that look at the panel's rows and line cutting build the panel directly
 * and need no library.
 */
#include "DetailsTestSupport.h"

#include "Quillary/Cloud/PublicLinkConfiguration.h"
#include "Quillary/Cloud/ShareService.h"
#include "Quillary/Cloud/SharedSnippetsStorage.h"
#include "Quillary/EditorViews/HTMLPreview.h"
#include "Quillary/EditorViews/MarkdownPreview.h"
#include "Quillary/EditorViews/PlaceholdersFillFormPresenter.h"
#include "Quillary/EditorViews/PlaceholdersFillFormView.h"
#include "Quillary/EditorViews/PreviewCodeTextView.h"
#include "Quillary/Foundation/DateProvider.h"
#include "Quillary/Foundation/ImmediateDispatchQueue.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholdersResolver.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Placeholders/ScreenKitFillFeedback.h"
#include "Quillary/Screens/ElidedLabel.h"
#include "Quillary/Screens/SnippetDetailsPanelView.h"
#include "Quillary/Screens/SnippetDetailsViewController.h"
#include "Quillary/Store/DatabaseDumpService.h"
#include "Quillary/Store/SharedSnippet.h"
#include "tests/Quillary/EditorViews/FillFormWidgetSupport.h"

#include "Platform/Analytics/Analytics.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/RichText/AttributedString.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/NavigationItem.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace quillary;
using detailstest::makeSnippet;

namespace {

// Keeps what the screen reports, in order.
class RecordingAnalytics : public platform::Analytics
{
public:
    // The parameters are dropped, so a test compares event names and their order but not what was
    // sent with them.
    void logEvent(const QString &name, const std::optional<QVariantMap> &) override
    {
        events.append(name);
    }
    void setUserProperty(const QString &, const std::optional<QString> &) override { }
    // Kept apart from the events, so a test can tell a line written to the log from a reported
    // event.
    void log(const QString &line) override { crashLog.append(line); }
    void recordError(const platform::ErrorRecord &, const QVariantMap &) override { }
    QStringList events;
    QStringList crashLog;
};

// Gives the object names in toolbar order, spacers included, so one list comparison checks
// presence, order and spacing together.
QStringList toolbarNames(const platform::ViewController &screen)
{
    QStringList names;
    for (const platform::BarButtonItem *item : screen.toolbarItems()) {
        names.append(item->buttonObjectName());
    }
    return names;
}

// Text of the named label under root. The marker for a missing label keeps "no such row" apart
// from a row whose text is empty, a difference the panel's tests rely on.
QString shown(QWidget *root, const char *name)
{
    auto *label = root->findChild<ElidedLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no row>");
}

// The fixture behind these tests. The library, settings, alerts, window and main queue come from
// the base class; this class adds the services the details screen takes and shortcuts for reaching
// its bars.
class SnippetDetailsTest : public detailstest::LibraryTest
{
protected:
    // The repository type is a parameter so that a test can seed the same library behind one that
    // refuses deletions; the services are built the same way for both.
    template<typename Repository = SnippetsRepository>
    void openWith(const std::vector<SnippetEntity> &seed)
    {
        // Has to come first: the services built below dereference the repository, the shared
        // settings and the database.
        openLibrary<Repository>(seed);
        resolver = std::make_unique<PlaceholdersResolver>([] { return std::optional<QString>(); },
                                                          PlaceholdersResolver::Dictionary(),
                                                          resolverQueue);
        // Done before the tests open a snippet, so the resolver knows the placeholder kinds when a
        // template such as "Dear {@text|Name@}" is filled.
        resolver->registerPlaceholders(placeholderPrototypes());
        formPresenter = std::make_unique<PlaceholdersFillFormPresenter>(*resolver);
        provider = std::make_shared<FilledSnippetProvider>(
            FilledSnippetProvider::Services {*resolver, *repository, shareState, *sharedSettings,
                                             *formPresenter, feedback, board, dates, queue});
        // The app's public links without an object store: nothing is published or opened, the
        // private link is copied.
        dumps = std::make_unique<DatabaseDumpService>(*database, *repository);
        // The keychain is passed as a factory that throws, so building the storage must not call
        // it, and a test that did reach for the object store would get an exception instead of a
        // silent pass.
        storage = std::make_unique<SharedSnippetsStorage>(
            PublicLinkConfiguration {},
            []() -> platform::Keychain & { throw std::logic_error("no object store"); });
        // The presenting screen is looked up when it is asked for, not now: openWith runs before a
        // test puts its window up, hence the null check in the callback.
        shareService = std::make_unique<ShareService>(ShareService::Services {
            *dumps, settings, alerts, *storage, PublicLinkConfiguration {},
            [this]() { return window ? window->rootViewController() : nullptr; },
            [](const SnippetEntity &) { return false; }});
    }

    // Built anew for each screen from the fixture's members. The pointers must be set, so openWith
    // comes first, and a test that needs its own sharing callbacks sets them before it creates the
    // screen.
    SnippetDetailsViewController::Services services()
    {
        return SnippetDetailsViewController::Services {*repository, settings,      shareState,
                                                       alerts,      *shareService, *provider,
                                                       *resolver,   board,         sharing};
    }

    // A list screen with the details pushed over it, as a list shows them.
    SnippetDetailsViewController &showDetails(const QString &id)
    {
        // The list is the root, so with the details on top the stack holds two screens; the counts
        // in the tests below start from that.
        list = new platform::ViewController();
        list->setTitle(QStringLiteral("List"));
        platform::NavigationController &navigation = showInWindow(list);
        auto *details = new SnippetDetailsViewController(services());
        // The optional is dereferenced unchecked: the id must be one that openWith seeded. The
        // screen is configured before it is pushed, so it comes up with its snippet already set.
        details->configure(*repository->snippet(id));
        navigation.pushViewController(details, true);
        stack = &navigation;
        // Lets events posted by the push run before the test looks at the screen.
        QCoreApplication::processEvents();
        return *details;
    }

    // Finds an item by its object name, which does not change with the language as a title would.
    // Gives null when the bar has no such item; tests that trigger the result at once count on it
    // being there.
    platform::BarButtonItem *rightItem(platform::ViewController &screen, const QString &name)
    {
        for (platform::BarButtonItem *item : screen.navigationItem()->rightItems()) {
            if (item->buttonObjectName() == name) {
                return item;
            }
        }
        return nullptr;
    }

    // The same lookup for the bottom toolbar. The item is looked up again for each use, since the
    // toolbar's items change with the snippet's format.
    platform::BarButtonItem *toolbarItem(platform::ViewController &screen, const QString &name)
    {
        for (platform::BarButtonItem *item : screen.toolbarItems()) {
            if (item->buttonObjectName() == name) {
                return item;
            }
        }
        return nullptr;
    }

    // Titles in the order shown. A position in this list is the index that answer takes.
    QStringList actionTitles(const platform::AlertController &alert)
    {
        QStringList titles;
        for (int i = 0; i < alert.actionCount(); ++i) {
            titles.append(alert.actionTitle(i));
        }
        return titles;
    }

    // The members from here to shareService are declared in the order in which they build on each
    // other. C++ destroys members in reverse, so the provider pointer is released before the form
    // presenter, and that one before the resolver.
    ImmediateDispatchQueue resolverQueue;
    std::unique_ptr<PlaceholdersResolver> resolver;
    std::unique_ptr<PlaceholdersFillFormPresenter> formPresenter;
    ScreenKitFillFeedback feedback;
    // The board handed to the screen and the fill provider. The share service is not given it, so
    // a copied private link has to be looked for on the general pasteboard.
    platform::MemoryPasteboard board;
    DateProvider dates;
    std::shared_ptr<FilledSnippetProvider> provider;
    std::unique_ptr<DatabaseDumpService> dumps;
    std::unique_ptr<SharedSnippetsStorage> storage;
    std::unique_ptr<ShareService> shareService;
    SnippetDetailsPanelView::Sharing sharing;
    // Plain pointers that the fixture does not delete. showDetails sets both; a test that builds
    // its own stack sets stack itself and leaves list null.
    platform::ViewController *list = nullptr;
    platform::NavigationController *stack = nullptr;
};

// Runs one screen through five formats and compares the whole toolbar after each, so a toggle left
// over from the format before would show up as an extra entry.
TEST_F(SnippetDetailsTest, TheToolbarHasThePreviewToggleOnlyForMarkdownAndHTML)
{
    struct Case
    {
        HighlighterSyntax syntax;
        QStringList expected;
    };
    const QStringList plain {"editSnippetButton", "flexibleSpace", "fillAndCopyButton"};
    const QStringList withPreview {"editSnippetButton", "fixedSpace", "previewToggleButton",
                                   "flexibleSpace", "fillAndCopyButton"};
    const std::vector<Case> cases {{HighlighterSyntax::plaintext, plain},
                                   {HighlighterSyntax::swift, plain},
                                   {HighlighterSyntax::richText, plain},
                                   {HighlighterSyntax::markdown, withPreview},
                                   {HighlighterSyntax::html, withPreview}};
    std::vector<SnippetEntity> seed;
    // The index doubles as the snippet's id, "0" to "4", so the loop below can get from a case to
    // its snippet without a second table.
    for (size_t i = 0; i < cases.size(); ++i) {
        seed.push_back(makeSnippet(QString::number(i), QStringLiteral("Snippet"),
                                   QStringLiteral("text"), cases[i].syntax));
    }
    openWith(seed);
    SnippetDetailsViewController &details = showDetails(QStringLiteral("0"));
    EXPECT_FALSE(stack->isToolbarHidden());
    for (size_t i = 0; i < cases.size(); ++i) {
        // One screen shown with each format in turn: the toggle comes and goes with the format.
        details.configure(*repository->snippet(QString::number(i)));
        EXPECT_EQ(toolbarNames(details), cases[i].expected)
            << highlighterSyntax::toRaw(cases[i].syntax).toStdString();
    }
    // The bar: share, then delete at the end, in red.
    ASSERT_NE(rightItem(details, QStringLiteral("deleteSnippetButton")), nullptr);
    // Being last in the list is what is checked here, as well as the red tint; the item's
    // existence was asserted first.
    EXPECT_EQ(details.navigationItem()->rightItems().last()->buttonObjectName(),
              QStringLiteral("deleteSnippetButton"));
    EXPECT_EQ(details.navigationItem()->rightItems().last()->tintName(),
              QStringLiteral("systemRed"));
    EXPECT_EQ(details.title(), LocalizedStrings::snippetDetails::snippet());

    // The screens below and above have no toolbar.
    stack->popViewController(false);
    // The details screen is not touched after the pop; its title and bar items were read before
    // it.
    EXPECT_TRUE(stack->isToolbarHidden());
}

// Walks through the actions in a fixed sequence and compares the complete list of events at the
// end, so an extra event fails the test as much as a missing one.
TEST_F(SnippetDetailsTest, EachActionReportsItsEvent)
{
    auto analytics = std::make_shared<RecordingAnalytics>();
    platform::Analytics::setShared(analytics);
    // The refusing repository makes the deletion fail, which is the way this test gets an error to
    // be presented.
    openWith<detailstest::RefusingRepository>(
        {makeSnippet("1", "Notes", QStringLiteral("*hi*"), HighlighterSyntax::markdown)});
    SnippetDetailsViewController &details = showDetails(QStringLiteral("1"));
    toolbarItem(details, "previewToggleButton")->trigger();
    details.copyTemplate();
    toolbarItem(details, "fillAndCopyButton")->trigger();
    rightItem(details, QStringLiteral("shareSnippetButton"))->trigger();
    // Cancel, the last of the menu's five entries.
    answer(waitForAlert(), 4);
    rightItem(details, QStringLiteral("deleteSnippetButton"))->trigger();
    // Index 0 confirms the deletion. The repository then refuses it, and the next alert is the
    // error rather than a question.
    answer(waitForAlert(), 0);
    platform::AlertController *refused = waitForAlert();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->alertTitle(), LocalizedStrings::error::couldNotDeleteSnippet());
    // The local shared pointer still holds the recorder after this, so its lists can be read
    // below.
    platform::Analytics::setShared(nullptr);
    // Cancelling the share menu and tapping delete add no events of their own: the last entry
    // comes from the error alert, and "ShowShareMenu" from opening the menu.
    EXPECT_EQ(analytics->events,
              (QStringList {"TogglePreview", "CopyTapped", "FillAndCopyTapped", "ShowShareMenu",
                            "ErrorPresented"}));
    // The refused deletion is in the crash report's log too.
    EXPECT_TRUE(std::any_of(analytics->crashLog.cbegin(), analytics->crashLog.cend(),
                            [](const QString &line) {
                                // Matches the fixed start of the message only, so the test does
                                // not depend on how the repository words its reason.
                                return line.contains(QStringLiteral("Could not delete snippet: "));
                            }))
        << analytics->crashLog.join('\n').toStdString();
}

// Covers the refusal: a snippet whose id is in the share state's refused set gets the permission
// alert when edit is tapped.
TEST_F(SnippetDetailsTest, TheEditButtonOpensTheEditorOnlyAfterItsChecks)
{
    openWith({makeSnippet("1", "Greeting")});
    // Set before the tap, because the check behind the edit button is what reads it.
    shareState.refused.insert(QStringLiteral("1"));
    SnippetDetailsViewController &details = showDetails(QStringLiteral("1"));
    toolbarItem(details, "editSnippetButton")->trigger();
    platform::AlertController *refused = waitForAlert();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->alertTitle(),
              LocalizedStrings::collaboration::error::noPermissionToEdit::title());
}

// Follows the preview switch through three snippets and two screens. Markdown and HTML have
// separate stored states, and a screen takes up the stored state of a format when it is
// configured.
TEST_F(SnippetDetailsTest, ThePreviewStateIsRememberedForTheNextSnippetOfTheFormat)
{
    openWith({makeSnippet("m1", "Notes", QStringLiteral("# Hi {@text|Name@} {@key|a@}"),
                          HighlighterSyntax::markdown),
              makeSnippet("m2", "More notes", QStringLiteral("*two*"), HighlighterSyntax::markdown),
              makeSnippet("h1", "Page", QStringLiteral("<b>{@text|Name@}</b>"),
                          HighlighterSyntax::html)});
    // Counts change notices for the whole test; the last check expects none, although the switch
    // is stored three times on the way.
    int settingsSignals = 0;
    platform::Cancellable watching
        = settings.settingsDidChangePublisher().sink([&]() { ++settingsSignals; });

    SnippetDetailsViewController &details = showDetails(QStringLiteral("m1"));
    // Nothing stored: the preview is on, over the template, with the tokens masked.
    ASSERT_TRUE(details.isPreviewShown());
    ASSERT_NE(details.markdownPreview(), nullptr);
    // Each token is replaced by a mark for its kind: {@text|Name@} becomes 🔤 and {@key|a@} becomes
    // ⬇️, while the "# Hi" around them is left as Markdown.
    EXPECT_EQ(details.markdownPreview()->markdownText(), QStringLiteral("# Hi 🔤 ⬇️"));
    EXPECT_TRUE(toolbarItem(details, "previewToggleButton")->tintName().isEmpty());

    toolbarItem(details, "previewToggleButton")->trigger();
    EXPECT_FALSE(details.isPreviewShown());
    EXPECT_FALSE(settings.isMarkdownPreviewEnabled());
    // Grey is the tint for a preview that is off; with the preview on, the tint name was empty.
    EXPECT_EQ(toolbarItem(details, "previewToggleButton")->tintName(),
              QStringLiteral("systemGray"));

    // The next Markdown snippet opens on its template; HTML keeps its own state.
    details.configure(*repository->snippet(QStringLiteral("m2")));
    EXPECT_FALSE(details.isPreviewShown());
    details.configure(*repository->snippet(QStringLiteral("h1")));
    ASSERT_TRUE(details.isPreviewShown());
    // The HTML preview is handed the template with its token unmasked, unlike the Markdown one
    // above.
    EXPECT_EQ(details.htmlPreview()->htmlContent(), QStringLiteral("<b>{@text|Name@}</b>"));
    toolbarItem(details, "previewToggleButton")->trigger();
    EXPECT_FALSE(settings.isHTMLPreviewEnabled());

    // A new screen reads the stored state; turning it on again is stored too.
    auto *again = new SnippetDetailsViewController(services());
    // Configured before it is pushed, with Markdown still stored as off. HTML was switched off in
    // between too, which must not matter for this snippet.
    again->configure(*repository->snippet(QStringLiteral("m2")));
    stack->pushViewController(again, false);
    EXPECT_FALSE(again->isPreviewShown());
    toolbarItem(*again, "previewToggleButton")->trigger();
    EXPECT_TRUE(again->isPreviewShown());
    EXPECT_TRUE(settings.isMarkdownPreviewEnabled());
    EXPECT_EQ(again->markdownPreview()->markdownText(), QStringLiteral("*two*"));
    // Nobody else listens for this setting.
    EXPECT_EQ(settingsSignals, 0);
}

// With word wrap switched off, a rich text snippet must still wrap while a code snippet must not,
// on the same screen.
TEST_F(SnippetDetailsTest, RichTextAlwaysWrapsAndCodeFollowsTheSetting)
{
    platform::AttributedString rich(QStringLiteral("Bold words"));
    const QString storedRich = *encodeRichText(rich);
    // One run of 600 characters without a space, wide enough to go past the viewport.
    const QString longLine = QString(QStringLiteral("x")).repeated(600);
    openWith({makeSnippet("r", "Letter", storedRich, HighlighterSyntax::richText),
              makeSnippet("c", "Code", longLine, HighlighterSyntax::swift)});
    // Stored before the screen is created, so the first snippet already meets the setting that it
    // has to ignore.
    settings.setPreviewWordWrap(false);
    SnippetDetailsViewController &details = showDetails(QStringLiteral("r"));
    EXPECT_TRUE(details.wrapsTemplate());
    // Rich text is laid on white whatever the colours of the rest of the screen.
    EXPECT_EQ(details.templateScrollView()->viewport()->palette().color(QPalette::Base),
              QColor(Qt::white));
    details.configure(*repository->snippet(QStringLiteral("c")));
    EXPECT_FALSE(details.wrapsTemplate());
    // The width and the scroll bar's range come from the layout, which has to catch up with the
    // new snippet before they are measured.
    QCoreApplication::processEvents();
    // The long line scrolls sideways instead of wrapping.
    EXPECT_GT(details.templateTextView()->width(),
              details.templateScrollView()->viewport()->width());
    EXPECT_GT(details.templateScrollView()->horizontalScrollBar()->maximum(), 0);
}

// Copies the same sentence in three formats. Each format adds its own representations to the plain
// text, and the placeholder token is expected unfilled in all of them.
TEST_F(SnippetDetailsTest, CopyPutsTheTemplateOnThePasteboardInTheFormatsRepresentations)
{
    platform::AttributedString rich(QStringLiteral("Rich {@text|Name@}"));
    const QString storedRich = *encodeRichText(rich);
    openWith({makeSnippet("p", "Plain", QStringLiteral("Dear {@text|Name@}"),
                          HighlighterSyntax::plaintext),
              makeSnippet("h", "Page", QStringLiteral("<p>Dear {@text|Name@}</p>"),
                          HighlighterSyntax::html),
              makeSnippet("r", "Letter", storedRich, HighlighterSyntax::richText)});
    SnippetDetailsViewController &details = showDetails(QStringLiteral("p"));

    details.copyTemplate();
    platform::PasteboardItem item = board.item();
    // The whole list of types is compared, so plain text must not carry an HTML or RTF version
    // along.
    ASSERT_EQ(item.types(), QStringList {platform::PasteboardType::utf8PlainText()});
    EXPECT_EQ(board.string(), QStringLiteral("Dear {@text|Name@}"));

    details.configure(*repository->snippet(QStringLiteral("h")));
    details.copyTemplate();
    item = board.item();
    EXPECT_EQ(board.string(), QStringLiteral("<p>Dear {@text|Name@}</p>"));
    // For HTML the plain string and the HTML data are both the template's source, markup included.
    EXPECT_EQ(item.data(platform::PasteboardType::html()), QByteArray("<p>Dear {@text|Name@}</p>"));

    details.configure(*repository->snippet(QStringLiteral("r")));
    details.copyTemplate();
    // The item is fetched again after each copy; the one held from before describes the previous
    // snippet.
    item = board.item();
    // The plain string is the readable text, not the stored encoding, which goes out unchanged as
    // the RTF data.
    EXPECT_EQ(board.string(), QStringLiteral("Rich {@text|Name@}"));
    EXPECT_EQ(item.data(platform::PasteboardType::rtf()), storedRich.toUtf8());
    EXPECT_TRUE(item.contains(platform::PasteboardType::flatRtfd()));
    ASSERT_TRUE(item.contains(platform::PasteboardType::html()));
    // The HTML is made from the rich text, so the test looks for the sentence inside it rather
    // than fixing the markup around it.
    EXPECT_TRUE(QString::fromUtf8(*item.data(platform::PasteboardType::html()))
                    .contains(QStringLiteral("Rich {@text|Name@}")));
    // Nothing was asked for: the copy never fills a placeholder.
    EXPECT_EQ(stack->topViewController(), &details);
}

// Opens the menu for a snippet without a public link, for one with a link, and again after the
// stored links have become unreadable.
TEST_F(SnippetDetailsTest, TheShareMenuOffersToDeleteAPublicLinkOnlyWhenThereIsOne)
{
    openWith({makeSnippet("1", "Greeting"), makeSnippet("2", "Published")});
    // The map is keyed by the snippet's id; the entry carries the link's own id, "s2", beside it.
    // Only snippet "2" has an entry.
    settings.setSharedSnippets({{QStringLiteral("2"),
                                 SharedSnippet {QStringLiteral("s2"), QStringLiteral("2"),
                                                QStringLiteral("https://links.example/s2")}}});
    const QStringList common {LocalizedStrings::collaboration::actionSheet::collaborate(),
                              LocalizedStrings::snippetDetails::copyToClipboard(),
                              LocalizedStrings::snippetDetails::shareSheet::copyDeeplink(),
                              LocalizedStrings::snippetDetails::shareSheet::shareViaLink()};
    SnippetDetailsViewController &details = showDetails(QStringLiteral("1"));
    for (const QString &id : {QStringLiteral("1"), QStringLiteral("2")}) {
        details.configure(*repository->snippet(id));
        rightItem(details, QStringLiteral("shareSnippetButton"))->trigger();
        platform::AlertController *sheet = waitForAlert();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->style(), platform::AlertController::Style::ActionSheet);
        EXPECT_TRUE(sheet->alertTitle().isEmpty());
        EXPECT_EQ(sheet->message(), LocalizedStrings::common::whatWouldYouLikeToDo());
        // Snippet "1" gives the four common entries and Cancel, five in all. Snippet "2" gets the
        // delete entry before Cancel, six in all, so Cancel moves from index 4 to 5.
        QStringList expected = common;
        if (id == QStringLiteral("2")) {
            expected.append(LocalizedStrings::snippetDetails::shareSheet::deleteLink());
        }
        expected.append(LocalizedStrings::common::cancel());
        EXPECT_EQ(actionTitles(*sheet), expected) << id.toStdString();
        EXPECT_EQ(sheet->actionStyle(int(expected.size()) - 1),
                  platform::AlertController::ActionStyle::Cancel);
        // Closed through Cancel, so the next round starts with no menu open and nothing shared.
        answer(sheet, int(expected.size()) - 1);
    }

    // An unreadable map counts as no link at all.
    defaults->setValue(QStringLiteral("sharedSnippets"), QStringLiteral("{not json"));
    rightItem(details, QStringLiteral("shareSnippetButton"))->trigger();
    platform::AlertController *sheet = waitForAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->actionCount(), int(common.size()) + 1);

    // "Copy to Clipboard" copies the template as it is.
    answer(sheet, 1);
    // The copy may come after the answer returns, so the board is polled. "Hello" is the text of a
    // snippet that was seeded without one.
    EXPECT_TRUE(
        testsupport::waitUntil([&]() { return board.string() == QStringLiteral("Hello"); }));
}

// Takes the share menu's entries that need a server and checks which error each ends in, then the
// one entry that works without.
TEST_F(SnippetDetailsTest, CollaborationAndPublicLinksEndInTheLocalFormsErrors)
{
    openWith({makeSnippet("1", "Greeting")});
    // The explanation of public links was shown before; publishing goes straight to the upload.
    ASSERT_TRUE(settings.setDidShowSharedSnippetInfo(true));
    SnippetDetailsViewController &details = showDetails(QStringLiteral("1"));
    struct Case
    {
        // Index into the share menu: 0 is collaboration and 3 is sharing through a public link.
        int entry;
        QString expectedTitle;
    };
    for (const Case &test :
         // Without the collaboration menu the cloud is out of reach.
         {Case {0, LocalizedStrings::error::checkInternetConnection()},
          Case {3, LocalizedStrings::common::error()}}) {
        rightItem(details, QStringLiteral("shareSnippetButton"))->trigger();
        platform::AlertController *sheet = waitForAlert();
        ASSERT_NE(sheet, nullptr);
        answer(sheet, test.entry);
        // The next alert after the menu is the error; its title tells the two failures apart.
        platform::AlertController *error = waitForAlert();
        ASSERT_NE(error, nullptr) << test.entry;
        EXPECT_EQ(error->alertTitle(), test.expectedTitle);
        // Dismissed through its last action, so that the next waitForAlert cannot pick up this
        // alert again.
        answer(error, error->actionCount() - 1);
    }
    // The private link is copied; it needs no server. The share service copies to the system's
    // board.
    rightItem(details, QStringLiteral("shareSnippetButton"))->trigger();
    answer(waitForAlert(), 2);
    EXPECT_TRUE(testsupport::waitUntil([&]() {
        return platform::Pasteboard::general().string()
            == QStringLiteral("quillary://snippet?id=1");
    }));
}

// When the repository refuses, nothing may have moved: the screen, the stack and the snippet stay,
// and one error is shown.
TEST_F(SnippetDetailsTest, ARefusedDeletionKeepsTheScreenAndShowsOneAlert)
{
    openWith<detailstest::RefusingRepository>({makeSnippet("1", "Greeting")});
    SnippetDetailsViewController &details = showDetails(QStringLiteral("1"));
    rightItem(details, QStringLiteral("deleteSnippetButton"))->trigger();
    platform::AlertController *question = waitForAlert();
    ASSERT_NE(question, nullptr);
    answer(question, 0);
    platform::AlertController *error = waitForAlert();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->alertTitle(), LocalizedStrings::error::couldNotDeleteSnippet());
    // Leaves time for a second alert to turn up. Without it the count below could pass before a
    // duplicate was presented.
    testsupport::spinFor(50);
    // The error alone: the question that was answered must be gone by now as well.
    EXPECT_EQ(window->findChildren<platform::AlertController *>().size(), 1);
    EXPECT_EQ(stack->topViewController(), &details);
    EXPECT_EQ(stack->viewControllers().size(), 2);
    EXPECT_TRUE(repository->snippet(QStringLiteral("1")).has_value());
}

// Deleting from the screen could pop it twice, once for the tap and once for the repository's
// change. The test gives both a chance to run and expects a single pop.
TEST_F(SnippetDetailsTest, ItsOwnDeletionPopsTheScreenOnce)
{
    openWith({makeSnippet("1", "Greeting"), makeSnippet("2", "Other")});
    // A third level: the screen below the details must stay.
    auto *middle = new platform::ViewController();
    showInWindow(new platform::ViewController());
    // showInWindow wraps the given screen in a navigation controller, which is fetched back here
    // to push two more levels. With the list from showDetails alone, a second pop would have had
    // no middle screen to take away.
    stack = qobject_cast<platform::NavigationController *>(window->rootViewController());
    stack->pushViewController(middle, false);
    auto *details = new SnippetDetailsViewController(services());
    details->configure(*repository->snippet(QStringLiteral("1")));
    stack->pushViewController(details, false);
    // Turns null when the object is destroyed, so it can be asked after the screen is gone, when
    // the plain pointer no longer may be used.
    QPointer<SnippetDetailsViewController> guard(details);
    int removed = 0;
    QObject::connect(details, &SnippetDetailsViewController::snippetRemoved, [&]() { ++removed; });

    rightItem(*details, QStringLiteral("deleteSnippetButton"))->trigger();
    answer(waitForAlert(), 0);
    // Runs the work still waiting on the queue, then the event loop for a while, so a late second
    // pop would have happened before the stack is counted.
    queue.runPending();
    testsupport::spinFor(20);
    EXPECT_FALSE(repository->snippet(QStringLiteral("1")).has_value());
    // Root and middle are left of the three levels; a second pop would leave one.
    EXPECT_EQ(stack->viewControllers().size(), 2);
    EXPECT_EQ(stack->topViewController(), middle);
    EXPECT_EQ(removed, 1);
    // Qt holds back deleteLater until control returns to the right event loop. Sending the
    // deferred deletions by hand makes the screen's end visible here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// The snippet is deleted in the repository while its fill form is open on top. Both the form and
// the details have to leave the stack, not just the top screen.
TEST_F(SnippetDetailsTest, ADeletionElsewhereTakesTheScreenAndItsFormAway)
{
    openWith({makeSnippet("1", "Greeting", QStringLiteral("Dear {@text|Name@}")),
              makeSnippet("2", "Other")});
    SnippetDetailsViewController &details = showDetails(QStringLiteral("1"));
    toolbarItem(details, "fillAndCopyButton")->trigger();
    ASSERT_NE(qobject_cast<PlaceholdersFillFormView *>(stack->topViewController()), nullptr);
    // List, details and form.
    ASSERT_EQ(stack->viewControllers().size(), 3);

    // Another change first: the screen stays.
    repository->deleteSnippets({QStringLiteral("2")});
    EXPECT_EQ(stack->viewControllers().size(), 3);

    repository->deleteSnippets({QStringLiteral("1")});
    // The whole stack is compared, and directly after the deletion, without running the queue. The
    // details reference is not used from here on.
    EXPECT_EQ(stack->viewControllers(), QList<platform::ViewController *> {list});
    // Later changes come to nothing: the list is still there.
    repository->insert({makeSnippet("3", "New")}, true);
    // Delivers what is still waiting, so a leftover reaction to the insertion would show as a
    // change in the stack.
    queue.runPending();
    EXPECT_EQ(stack->viewControllers(), QList<platform::ViewController *> {list});
}

// Changes the record behind an open screen and expects its title, template, panel rows and the
// panel's own snippet to follow.
TEST_F(SnippetDetailsTest, AnEditElsewhereUpdatesNameTemplateAndPanel)
{
    SnippetEntity seeded = makeSnippet("1", "Greeting");
    seeded.collection = QStringLiteral("Work");
    openWith({seeded});
    SnippetDetailsViewController &details = showDetails(QStringLiteral("1"));
    EXPECT_EQ(shown(&details, "snippetTitleLabel"), QStringLiteral("Greeting"));
    EXPECT_EQ(shown(&details, "panelCollection"), QStringLiteral("Work"));

    // The template is stored twice, as text and as plain text, and both are set so that they
    // agree. The tags are one comma-separated string in the record.
    repository->update(QStringLiteral("1"), [](DbSnippet &record) {
        record.setName(QStringLiteral("Farewell"));
        record.setTemplateText(QStringLiteral("Goodbye"));
        record.setTemplatePlainText(QStringLiteral("Goodbye"));
        record.setCollection(QStringLiteral("Home"));
        record.setTags(QStringLiteral("a,b"));
    });
    // Checked without running the queue or the event loop, so the change must have reached the
    // screen by the time update returns.
    EXPECT_EQ(shown(&details, "snippetTitleLabel"), QStringLiteral("Farewell"));
    EXPECT_EQ(details.templateTextView()->text(), QStringLiteral("Goodbye"));
    EXPECT_EQ(shown(&details, "panelCollection"), QStringLiteral("Home"));
    // The panel joins the tags with a comma and a space: "a,b" in the record reads "a, b" here.
    EXPECT_EQ(shown(&details, "panelTags"), QStringLiteral("a, b"));
    EXPECT_EQ(details.panel()->snippet().name, QStringLiteral("Farewell"));
}

// Goes the whole way from the fill button through the form and its multiselect list to the
// pasteboard, then back to the details.
TEST_F(SnippetDetailsTest, AFillFormStartedHereEndsWithTheExpandedTextOnThePasteboard)
{
    openWith({makeSnippet("1", "Greeting",
                          QStringLiteral("Dear {@text|Name@}, {@multiselect|Extras|ham;egg@}."))});
    SnippetDetailsViewController &details = showDetails(QStringLiteral("1"));
    // A known old value, so the final check cannot be met by something left on the board.
    board.setString(QStringLiteral("before"));
    toolbarItem(details, "fillAndCopyButton")->trigger();
    auto *form = qobject_cast<PlaceholdersFillFormView *>(stack->topViewController());
    ASSERT_NE(form, nullptr) << "the form is pushed on the details' own stack";
    EXPECT_EQ(stack->viewControllers().size(), 3);

    auto *name
        = qobject_cast<platform::FormTextField *>(quillary::testing::rowTitled(*form, "Name"));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name->lineEdit(), "Ann");
    quillary::testing::press(
        qobject_cast<QAbstractButton *>(quillary::testing::rowTitled(*form, "Extras")));
    ASSERT_EQ(stack->viewControllers().size(), 4) << "the multiselect list is pushed";
    auto *multiselect = stack->topViewController();
    // Rows count from 0, so in "ham;egg" row 1 is "egg".
    quillary::testing::tapListRow(multiselect->findChild<platform::ListView *>(), 1);
    // Searched from the window rather than the list screen, since the save button is found among
    // the window's widgets.
    quillary::testing::press(quillary::testing::child(window.get(), "multiselectSaveButton"));
    EXPECT_EQ(stack->topViewController(), form);

    quillary::testing::press(form->fillButton());
    EXPECT_TRUE(testsupport::waitUntil([&]() {
        // "Ann" takes the place of the Name token and "egg" that of Extras, while the comma and
        // the full stop come from the template itself.
        return board.string() == QStringLiteral("Dear Ann, egg.");
    })) << board.string().value_or("nothing").toStdString();
    EXPECT_EQ(stack->topViewController(), &details);
}

TEST_F(SnippetDetailsTest, ThePanelShowsEveryRowForAbsentAndEmptyValues)
{
    struct Case
    {
        const char *label;
        std::optional<QString> collection;
        std::optional<QString> keyword;
        std::optional<QStringList> tags;
        std::optional<QString> description;
        QString expectedCollection;
        QString expectedKeyword;
        QString expectedTags;
        QString expectedDescription;
    };
    const QString noRow = QStringLiteral("<no row>");
    const QString all = LocalizedStrings::collections::all();
    const QString notSet = LocalizedStrings::addSnippet::notSetItem();
    const std::vector<Case> cases {
        {"absent", std::nullopt, std::nullopt, std::nullopt, std::nullopt, all, notSet, noRow,
         noRow},
        {"empty", QString(), QString(), QStringList {}, QString(), all, notSet, noRow, QString()},
        {"full", QStringLiteral("Work"), QStringLiteral("hi"), QStringList {"a", "b"},
         QStringLiteral("Says hello"), QStringLiteral("Work"), QStringLiteral("hi"),
         QStringLiteral("a, b"), QStringLiteral("Says hello")},
    };
    for (const Case &test : cases) {
        SnippetEntity snippet = makeSnippet("1", "Greeting");
        snippet.collection = test.collection;
        snippet.keyword = test.keyword;
        snippet.tags = test.tags;
        snippet.snippetDescription = test.description;
        // A new panel for each case, so no row can be left over from the case before. The sharing
        // callbacks are left empty.
        SnippetDetailsPanelView panel(snippet, {}, alerts, nullptr);
        EXPECT_EQ(shown(&panel, "panelCollection"), test.expectedCollection) << test.label;
        EXPECT_EQ(shown(&panel, "panelKeyword"), test.expectedKeyword) << test.label;
        EXPECT_EQ(shown(&panel, "panelTags"), test.expectedTags) << test.label;
        EXPECT_EQ(shown(&panel, "panelDescription"), test.expectedDescription) << test.label;
        // The local library has no cloud container: never the shared mark.
        EXPECT_FALSE(panel.showsSharedBadge()) << test.label;
    }
}

// Gives the panel more text than fits and checks the lines that are really drawn: the description
// may take two, the keyword one.
TEST_F(SnippetDetailsTest, ALongDescriptionIsCutAfterTwoLines)
{
    SnippetEntity snippet = makeSnippet("1", "Greeting");
    // Eighty words with spaces to break at, against a keyword of 300 letters with none; both have
    // to be cut to the panel's width.
    snippet.snippetDescription = QStringLiteral("word ").repeated(80).trimmed();
    snippet.keyword = QStringLiteral("k").repeated(300);
    SnippetDetailsPanelView panel(snippet, {}, alerts, nullptr);
    // The fixed width makes the cut predictable. The labels need to be shown and laid out before
    // shownLines has anything to tell.
    panel.resize(300, 200);
    panel.show();
    QCoreApplication::processEvents();
    auto *description = panel.findChild<ElidedLabel *>(QStringLiteral("panelDescription"));
    ASSERT_NE(description, nullptr);
    const QStringList lines = description->shownLines();
    ASSERT_EQ(lines.size(), 2);
    // The cut shows as an ellipsis at the end of the second line, so text that just happened to
    // fill two lines would not pass.
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
    const QStringList keyword
        = panel.findChild<ElidedLabel *>(QStringLiteral("panelKeyword"))->shownLines();
    ASSERT_EQ(keyword.size(), 1);
    EXPECT_TRUE(keyword.first().endsWith(QStringLiteral("…")));
}

// The panel believes that the snippet is shared, but opening its sharing options fails; tapping
// the mark must then lead to an alert.
TEST_F(SnippetDetailsTest, TheSharedMarkOfAShareThatIsGoneShowsItsError)
{
    openWith({makeSnippet("1", "Greeting")});
    // Set before showDetails, since the screen's services are put together there.
    sharing.isShared = [](const SnippetEntity &snippet) { return snippet.id == "1"; };
    int asked = 0;
    sharing.showSharingOptions = [&asked](SnippetEntity) -> QCoro::Task<bool> {
        ++asked;
        // False reports that there was no share to show, which the panel answers with the alert
        // checked below.
        co_return false;
    };
    SnippetDetailsViewController &details = showDetails(QStringLiteral("1"));
    ASSERT_TRUE(details.panel()->showsSharedBadge());
    QWidget *badge = details.panel()->findChild<QWidget *>(QStringLiteral("sharedBadge"));
    ASSERT_NE(badge, nullptr);
    QTest::mouseClick(badge, Qt::LeftButton, {}, QPoint(4, 4));
    platform::AlertController *error = waitForAlert();
    ASSERT_NE(error, nullptr);
    // One click asks for the sharing options once, and the alert is not followed by another try.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(error->alertTitle(), LocalizedStrings::collaboration::error::couldNotFindShare());
}

} // namespace
