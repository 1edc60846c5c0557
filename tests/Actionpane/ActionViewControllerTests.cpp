/*
 * Drives the share entry's controller in a window, from the attachments it is handed to the
 * completion it reports. The fixture's start() ties a context and a controller to counters, and
 * the tests spin the event loop until those counters move, because loads answer from another
 * thread. They then read the counters, the screen's mode and text, and the shared snippet store.
 * One test also walks the open screens and collects every visible text that turns out to be a raw
 * key of the string table.
 */
#include "ShareEntryFixture.h"

#include "Actionpane/ActionViewController.h"
#include "Actionpane/AppDependencies.h"
#include "Actionpane/StoreReviewServiceMock.h"

#include "Quillary/Foundation/StringsBundle.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"
#include "Quillary/Screens/TextFieldTableViewCell.h"
#include "Quillary/Screens/TextViewTableViewCell.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/UI/Window.h"

#include "tests/support/EventLoop.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>

using namespace actionpane;
using quillary::AddSnippetViewController;

namespace {

// A provider whose load answers from a thread of the pool, as the share sheet's does, and which
// records that thread.
std::shared_ptr<ItemProvider> provider(const QString &type, QVariant item,
                                       std::optional<QString> error = std::nullopt,
                                       std::atomic<bool> *loadedOffMain = nullptr)
{
    // The flag is captured as a plain pointer, so the caller's atomic must live until the load has
    // run.
    return std::make_shared<ItemProvider>(type, [item, error, loadedOffMain] {
        if (loadedOffMain) {
            loadedOffMain->store(QThread::currentThread() != qApp->thread());
        }
        // The delay leaves a test time to look at the screen before the text comes, or to destroy
        // the controller while the load is still running.
        QThread::msleep(20);
        return ItemProvider::LoadResult {
            item, error ? std::optional(ItemProvider::Error {*error}) : std::nullopt};
    });
}

// Puts all the attachments into a single extension item. An empty list still yields one item,
// which is a different case from a context without items.
std::shared_ptr<ExtensionContext>
contextWith(std::vector<std::shared_ptr<ItemProvider>> attachments)
{
    ExtensionItem item;
    item.attachments = std::move(attachments);
    std::vector<ExtensionContext::InputItem> items;
    items.emplace_back(std::move(item));
    return std::make_shared<ExtensionContext>(std::move(items));
}

// Holds the window, the context and the counters that the callbacks write to. GoogleTest builds a
// new fixture for each test, so the counters need resetting only where one test calls start() more
// than once.
class ActionViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { actionpane::testing::processContainer(); }

    // Shows the controller with the context in a window of its own and records every completion.
    ActionViewController &start(std::shared_ptr<ExtensionContext> context)
    {
        // A second start() replaces the window here, which also destroys the controller shown in
        // the previous one.
        window = std::make_unique<platform::Window>();
        window->resize(520, 800);
        this->context = context;
        if (context) {
            // The handler is set before the controller gets the context, so that even a completion
            // made at once, as for an empty context, is counted.
            context->setCompletionHandler([this](const std::optional<QString> &reason) {
                ++completions;
                // Once a completion has come on another thread the flag stays false, whatever
                // later ones do.
                onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
                failure = reason;
            });
        }
        auto *controller = new ActionViewController();
        controller->setExtensionContext(context);
        controller->textDidArrive = [this] { ++textArrivals; };
        // The window owns the controller from here on: resetting the window destroys it.
        window->setRootViewController(controller);
        window->show();
        return *controller;
    }

    ActionViewController &controller()
    {
        // Valid only after start() and while the window exists, since the cast result is
        // dereferenced unchecked.
        return *qobject_cast<ActionViewController *>(window->rootViewController());
    }

    // Waits for the first completion, then a little longer for a second one that must not come.
    void expectCompletedOnce(bool failed = false)
    {
        EXPECT_TRUE(testsupport::waitUntil([this] { return completions > 0; }, 3000));
        // Without this wait a second completion arriving just after the first would go unnoticed.
        testsupport::spinFor(150);
        EXPECT_EQ(completions, 1);
        // The context's own count is compared as well as the handler's, so the two must agree.
        // This needs a context, so it cannot follow start(nullptr).
        EXPECT_EQ(context->completionCount(), 1);
        EXPECT_TRUE(onMainThread);
        EXPECT_EQ(failure.has_value(), failed);
    }

    std::unique_ptr<platform::Window> window;
    // Kept here so that the completion count can be read, and late completions still counted,
    // after the controller is gone.
    std::shared_ptr<ExtensionContext> context;
    int completions = 0;
    int textArrivals = 0;
    bool onMainThread = true;
    // The reason given by the latest completion, empty when it reported no failure.
    std::optional<QString> failure;
};

} // namespace

TEST_F(ActionViewControllerTest, EveryPathWithoutTextCompletesOnceOnTheMainThread)
{
    const struct
    {
        const char *what;
        // A factory, so that each context and its providers are built only when their case runs.
        std::function<std::shared_ptr<ExtensionContext>()> make;
        bool failed;
    } cases[] = {
        {"no items", [] { return std::make_shared<ExtensionContext>(); }, false},
        {"an item that is no extension item",
         [] {
             // This input item holds a bare variant where the other cases hold an ExtensionItem.
             std::vector<ExtensionContext::InputItem> items;
             items.emplace_back(QVariant(QStringLiteral("text beside the item")));
             return std::make_shared<ExtensionContext>(std::move(items));
         },
         false},
        {"no attachments", [] { return contextWith({}); }, false},
        {"a link only", [] { return contextWith({provider(typeURL, QUrl("https://a.example"))}); },
         false},
        {"an image only", [] { return contextWith({provider(typeImage, QByteArray("png"))}); },
         false},
        {"text only in a later attachment",
         [] {
             // The first attachment is a link and the second is text. The expected result is still
             // a completion without text, so the text in second place must not be picked up.
             return contextWith({provider(typeURL, QUrl("https://a.example")),
                                 provider(QStringLiteral("text/plain"), QStringLiteral("later"))});
         },
         false},
        {"text that loads as nothing",
         [] { return contextWith({provider(QStringLiteral("text/plain"), QVariant())}); }, false},
        {"text that loads as bytes",
         [] { return contextWith({provider(QStringLiteral("text/plain"), QByteArray("bytes"))}); },
         false},
        {"a load error",
         [] {
             // A null item with an error is the one case here that must complete with a reason.
             // The same null item without an error, above, completes without one.
             return contextWith({provider(QStringLiteral("text/plain"), QVariant(),
                                          QStringLiteral("the pipe broke"))});
         },
         true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // The cases share one fixture, so the previous completion must be cleared or the wait
        // would end at once. The text counter needs no reset, as it must stay zero throughout.
        completions = 0;
        failure.reset();
        start(testCase.make());
        expectCompletedOnce(testCase.failed);
        EXPECT_EQ(textArrivals, 0);
        EXPECT_EQ(controller().viewController()->mode().kind(),
                  AddSnippetViewController::Mode::Kind::newSnippet);
    }
    // This reads what the last case left behind, so the load error has to stay at the end of the
    // table.
    EXPECT_EQ(failure, QStringLiteral("the pipe broke"));
}

TEST_F(ActionViewControllerTest, NoContextLeavesQuietly)
{
    // With no context there is no handler to count completions, so the test checks only that the
    // controller stays up without a context and reports no text.
    ActionViewController &shown = start(nullptr);
    testsupport::spinFor(100);
    EXPECT_EQ(shown.extensionContext(), nullptr);
    EXPECT_EQ(textArrivals, 0);
}

TEST_F(ActionViewControllerTest, TextOpensTheScreenInShareModeAndCancelCompletesOnce)
{
    // Declared before the load starts and read after the text has arrived, so it outlives the
    // provider's use of it.
    std::atomic<bool> offMain {false};
    ActionViewController &shown = start(contextWith({provider(
        QStringLiteral("text/markdown"), QStringLiteral("# shared"), std::nullopt, &offMain)}));
    // Until the text comes the screen is a new snippet's, under the add title.
    EXPECT_EQ(shown.viewController()->title(),
              quillary::StringsBundle::localizedString(QStringLiteral("addSnippet.addTitle"), {}));
    // The text reaches the controller only while the event loop runs, so the title check above
    // sees the state before it.
    ASSERT_TRUE(testsupport::waitUntil([this] { return textArrivals == 1; }));
    EXPECT_TRUE(offMain.load());
    EXPECT_EQ(shown.viewController()->mode().kind(),
              AddSnippetViewController::Mode::Kind::newFromShare);
    EXPECT_EQ(shown.viewController()->mode().content(), QStringLiteral("# shared"));
    EXPECT_EQ(shown.viewController()->templateText(), QStringLiteral("# shared"));
    EXPECT_EQ(completions, 0);

    // Comparing with a count taken now keeps the test independent of what the store already holds.
    const std::size_t before = AppDependencies::shared().snippetsRepository().allSnippets().size();
    auto *cancel = window->findChild<QAbstractButton *>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    expectCompletedOnce();
    EXPECT_EQ(AppDependencies::shared().snippetsRepository().allSnippets().size(), before);
}

// The provider answers with both an item and an error. The text wins: the screen opens with it and
// the error does not complete the request.
TEST_F(ActionViewControllerTest, AnErrorThatComesWithTextStillOpensTheText)
{
    start(contextWith({provider(QStringLiteral("text/plain"), QStringLiteral("kept"),
                                QStringLiteral("partly read"))}));
    ASSERT_TRUE(testsupport::waitUntil([this] { return textArrivals == 1; }));
    EXPECT_EQ(controller().viewController()->templateText(), QStringLiteral("kept"));
    testsupport::spinFor(100);
    EXPECT_EQ(completions, 0);
}

TEST_F(ActionViewControllerTest, SaveStoresTheSnippetAndCompletesOnce)
{
    start(contextWith({provider(QStringLiteral("text/plain"), QStringLiteral("saved text"))}));
    ASSERT_TRUE(testsupport::waitUntil([this] { return textArrivals == 1; }));
    // The row is looked up by its key, and the cast gives null if it is not a text field cell.
    auto *name = qobject_cast<quillary::TextFieldTableViewCell *>(
        controller().viewController()->rowWidget(AddSnippetViewController::nameKey));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name->textField(), QStringLiteral("From the share entry"));
    auto *done = window->findChild<QAbstractButton *>(QStringLiteral("doneButton"));
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done, Qt::LeftButton);
    expectCompletedOnce();
    bool found = false;
    for (const auto &snippet : AppDependencies::shared().snippetsRepository().allSnippets()) {
        // Name and text must match in the same snippet, since the store may hold others.
        found = found
            || (snippet.name == QStringLiteral("From the share entry")
                && snippet.templateText() == QStringLiteral("saved text"));
    }
    EXPECT_TRUE(found);

    // The snippet-reference form of the share entry lists the library, the new snippet too.
    QStringList listed;
    for (const auto &prototype : quillary::placeholderPrototypes()) {
        // The prototypes are of various kinds, and the cast picks out those that refer to snippets
        // and so have a library to list.
        if (auto *reference
            = dynamic_cast<quillary::SnippetReferencePlaceholder *>(prototype.get())) {
            for (const auto &listing : reference->library()->listings()) {
                listed << listing.name;
            }
        }
    }
    EXPECT_TRUE(listed.contains(QStringLiteral("From the share entry")))
        << listed.join(',').toStdString();
}

TEST_F(ActionViewControllerTest, AControllerGoneBeforeTheLoadEndsCausesNothing)
{
    start(contextWith({provider(QStringLiteral("text/plain"), QStringLiteral("late"))}));
    // The load takes at least 20 ms, so the window and its controller go while it is still under
    // way. The 200 ms that follow give its answer time to arrive, and any effect would show in the
    // counters.
    window.reset();
    testsupport::spinFor(200);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(textArrivals, 0);
}

TEST_F(ActionViewControllerTest, RootWindowBoundsFollowTheLiveControllerElseTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Clears the global pointer first, so that the screen fallback is tested whatever ran before.
    rootViewController() = nullptr;
    EXPECT_EQ(rootWindowBounds().size(), screen);
    start(contextWith({provider(QStringLiteral("text/plain"), QStringLiteral("x"))}));
    EXPECT_EQ(rootViewController().data(), &controller());
    EXPECT_EQ(rootWindowBounds().size(), window->size());
    // Hiding leaves the controller alive, yet the bounds must fall back to the screen: being alive
    // is not enough, it must also be shown.
    window->hide();
    EXPECT_EQ(rootWindowBounds().size(), screen);
    // Nothing assigns the pointer here; it must become null by itself when the window takes the
    // controller down.
    window.reset();
    EXPECT_EQ(rootViewController().data(), nullptr);
    EXPECT_EQ(rootWindowBounds().size(), screen);
}

TEST(ShareEntryContainerTest, MakesTheStoreInTheShareEntrysRoleAndNothingOfTheAppsExtras)
{
    // This test has no fixture to do it, so it sets up the container itself before using the
    // shared dependencies.
    actionpane::testing::processContainer();
    AppDependencies &dependencies = AppDependencies::shared();
    EXPECT_EQ(dependencies.coreDatabase().role(), quillary::CoreDatabase::Role::shareEntry);
    EXPECT_EQ(dependencies.creationOrder().front(), QStringLiteral("coreDatabase"));
    // Comparing the addresses of two calls shows that the accessor hands out one instance rather
    // than making a new one each time.
    EXPECT_EQ(&dependencies.tagsRepository(), &dependencies.tagsRepository());
    EXPECT_EQ(&dependencies.storeReviewService(), &dependencies.storeReviewService());
}

namespace {

// Every text a person can read in the widget tree: labels, buttons, fields' hints, list rows and
// the controllers' titles.
QStringList visibleTexts(QWidget &root)
{
    QStringList texts;
    // The search covers all descendants but not the root itself, so the window's own title is not
    // collected.
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            texts << label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            texts << button->text();
        } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            // The hint is taken, not the content, because the content is the user's own text and
            // no entry of a table.
            texts << field->placeholderText();
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            // Reads the display text of the first column in top-level rows; nested rows are not
            // visited.
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                texts << view->model()->index(row, 0).data().toString();
            }
        }
        // Stands apart from the chain above, so a controller's title is collected whatever else
        // the widget is.
        if (auto *controller = qobject_cast<platform::ViewController *>(widget)) {
            texts << controller->title();
        }
    }
    return texts;
}

// The texts that are keys of the app's table: a text the share entry's table lacks shows as its
// key.
QStringList rawKeys(const QStringList &texts)
{
    // Loaded once, on the first call, and always in English. The language does not matter to the
    // search, which only asks whether a key exists.
    static const auto appTable = quillary::StringsBundle::load(
        quillary::StringsBundle::Program::app, {QStringLiteral("en")});
    QStringList found;
    for (const QString &text : texts) {
        const QString trimmed = text.trimmed();
        // A lookup returns its argument when there is no such key, so a different answer means the
        // text on screen is itself a key. Ordinary wording comes back unchanged and is skipped.
        if (!trimmed.isEmpty() && appTable.text(trimmed) != trimmed) {
            found << text;
        }
    }
    return found;
}

} // namespace

TEST_F(ActionViewControllerTest, TheShareEntrysOwnTableHasEveryTextItsScreensShow)
{
    // The share entry's table is the one in use: it has no texts of the app's own screens.
    ASSERT_EQ(quillary::StringsBundle::main().text(QStringLiteral("about.author")),
              QStringLiteral("about.author"));
    ActionViewController &shown
        = start(contextWith({provider(QStringLiteral("text/plain"), QStringLiteral("shared"))}));
    ASSERT_TRUE(testsupport::waitUntil([this] { return textArrivals == 1; }));
    AddSnippetViewController &screen = *shown.viewController();
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // offending keys.
    EXPECT_EQ(rawKeys(visibleTexts(*window)), QStringList());

    const std::pair<const char *, std::function<void()>> pickers[] = {
        {"format", [&screen] { screen.showFormatPicker(); }},
        {"collection", [&screen] { screen.showCollectionPicker(); }},
        {"tags", [&screen] { screen.showTagPicker(); }},
        {"placeholder", [&screen] { screen.showPlaceholderPicker(); }},
    };
    for (const auto &[what, open] : pickers) {
        SCOPED_TRACE(what);
        open();
        testsupport::spinFor(400);
        EXPECT_EQ(rawKeys(visibleTexts(*window)), QStringList());
        // A picker may be presented over the screen or pushed onto its navigation stack, so both
        // are undone until only the screen is left. Otherwise the next picker would open on top of
        // this one.
        while (screen.presentedViewController()
               || screen.navigationController()->viewControllers().size() > 1) {
            if (screen.presentedViewController()) {
                screen.dismiss(false);
            } else {
                screen.navigationController()->popViewController(false);
            }
            // Gives the dismissal or the pop time to finish before the loop looks at the state
            // again.
            testsupport::spinFor(300);
        }
    }
    // Each placeholder's configuration form.
    for (const auto &item : AddSnippetViewController::placeholderItems()) {
        SCOPED_TRACE(item.title.toStdString());
        screen.showPlaceholderPicker();
        // The kind can be selected only once the picker's navigation controller exists, as it is
        // passed along in the next call.
        ASSERT_TRUE(testsupport::waitUntil(
            [&screen] { return screen.placeholderNavigationController() != nullptr; }));
        screen.placeholderKindSelected(item.title, screen.placeholderNavigationController());
        testsupport::spinFor(150);
        EXPECT_EQ(rawKeys(visibleTexts(*window)), QStringList());
        screen.dismissPlaceholderController();
        // Both the form and its presentation must be gone before the next round opens the picker
        // again, or the wait above could be met by the old controller.
        ASSERT_TRUE(testsupport::waitUntil([&screen] {
            return !screen.placeholderNavigationController() && !screen.presentedViewController();
        }));
    }
}

TEST_F(ActionViewControllerTest, ClosingTheWindowIsACancelUnlessTheUserKeepsTheirChanges)
{
    start(contextWith({provider(QStringLiteral("text/plain"), QStringLiteral("shared"))}));
    ASSERT_TRUE(testsupport::waitUntil([this] { return textArrivals == 1; }));
    // Nothing has been edited yet, so the close counts as a cancel and completes without a reason.
    window->close();
    expectCompletedOnce();

    // With a name typed the close asks first; keeping the changes completes nothing.
    completions = 0;
    start(contextWith({provider(QStringLiteral("text/plain"), QStringLiteral("shared"))}));
    ASSERT_TRUE(testsupport::waitUntil([this] { return textArrivals == 1; }));
    auto *name = qobject_cast<quillary::TextFieldTableViewCell *>(
        controller().viewController()->rowWidget(AddSnippetViewController::nameKey));
    QTest::keyClicks(name->textField(), QStringLiteral("typed"));
    window->close();
    // Gives a wrongly sent completion time to arrive before the count is checked.
    testsupport::spinFor(300);
    EXPECT_EQ(completions, 0);
}
