/*
 * Expands stored snippets onto a memory pasteboard and checks the text, the feedback and what is
 * written back to the store. The fixture joins a database, a repository and a resolver with fakes
 * that record forms, overlays and toasts, and the provider works on these shared objects. If a
 * template asks for input, nothing is copied until the test calls the finish function the fake
 * form has kept. Without a form the copy happens within fillAndCopy(), while the update of the
 * record waits on a manual queue until the test advances its time.
 */
#include "PlaceholderTestProviders.h"
#include "ResolverTestSupport.h"

#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/ImmediateDispatchQueue.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/AutoIncNumberPlaceholder.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Placeholders/ScreenKitFillFeedback.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/RichText/Base64.h"
#include "Platform/RichText/TextAttachment.h"
#include "tests/support/TempContainer.h"

#include <gtest/gtest.h>

namespace quillary {
namespace {

// Gives the same answer for any snippet. The fields are public so that a test can change them
// between two calls on the same provider; the defaults describe an unshared snippet that may be
// changed.
class FakeShareState : public SnippetShareStateProtocol
{
public:
    bool canUpdate(const SnippetEntity &) override { return mayUpdate; }
    bool isShared(const SnippetEntity &) override { return shared; }
    bool mayUpdate = true;
    bool shared = false;
};

// Stands in for the user: it shows nothing and returns at once, leaving the expansion open until
// the test calls finish with the answers.
class RecordingFormPresenter : public FillFormPresenterProtocol
{
public:
    void presentFillForm(platform::ViewController *, const DecodedPlaceholderInputsList &inputs,
                         const QString &templateText, Finish onFinish) override
    {
        shownInputs = inputs;
        shownTemplate = templateText;
        // Kept beyond this call, so a test can also run it after the provider has been destroyed.
        finish = std::move(onFinish);
    }
    DecodedPlaceholderInputsList shownInputs;
    QString shownTemplate;
    Finish finish;
};

class RecordingFeedback : public FillFeedbackProtocol
{
public:
    // Counts on its owner through a reference, so the RecordingFeedback must outlive the overlays
    // it hands out.
    class Overlay : public Progress
    {
    public:
        explicit Overlay(RecordingFeedback &owner)
            : m_owner(owner)
        { }
        // Calls done right away, as if closing took no time. Work the caller has put off until the
        // overlay is gone would otherwise never run.
        void dismiss(std::function<void()> done) override
        {
            ++m_owner.dismissed;
            done();
        }

    private:
        RecordingFeedback &m_owner;
    };

    std::shared_ptr<Progress> showProgress() override
    {
        ++shown;
        return std::make_shared<Overlay>(*this);
    }
    void showCopiedToast() override { ++toasts; }

    int shown = 0;
    int dismissed = 0;
    int toasts = 0;
};

// Snippets in a real store in a temporary folder, expanded through the registry's placeholders
// onto a memory pasteboard.
class FilledSnippetProviderTest : public ::testing::Test
{
protected:
    // Builds from the bottom up, because the repository needs the database and the provider needs
    // both the repository and the resolver. In-memory defaults keep settings from passing between
    // tests or touching the user's own.
    void SetUp() override
    {
        CoreDatabase::Environment environment;
        environment.queue = &storeQueue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return true; };
        environment.sharedDefaults = platform::UserDefaults::inMemory();
        database = std::make_unique<CoreDatabase>(environment);
        settings = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
        repository = std::make_unique<SnippetsRepository>(*database, settings);
        resolver = world.makeResolver(resolverQueue);
        // The provider sees later changes to these objects, which is how a test can flip share or
        // a setting halfway. The last entry is the queue for the delayed update, not the store's
        // queue.
        provider = std::make_shared<FilledSnippetProvider>(FilledSnippetProvider::Services {
            *resolver, *repository, share, *settings, form, feedback, copied, dates, queue});
        // The clipboard token reads this board, while results go to copied. As the two are
        // separate, an expansion does not change what the next one would read.
        world.board.setString(QStringLiteral("CLIP"));
    }

    // Inserts a snippet whose name is its id and returns the record as read back, so tests start
    // from what the store holds and not from the local entity.
    SnippetEntity store(const QString &id, const QString &templateText,
                        HighlighterSyntax syntax = HighlighterSyntax::plaintext)
    {
        SnippetEntity entity;
        entity.id = id;
        entity.name = id;
        entity.lowercasedName = id.toLower();
        entity.storedTemplate = templateText;
        entity.storedTemplatePlainText = SnippetEntity::derivePlainText(templateText, syntax);
        entity.syntax = syntax;
        // Earlier than the time the fixture's dates report, so an update that sets the timestamps
        // shows.
        entity.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
        entity.lastUpdateAt = entity.createdAt;
        repository->insert({entity}, false);
        return *repository->snippet(id);
    }

    // The id must exist, since an empty result is dereferenced unchecked.
    SnippetEntity current(const QString &id) { return *repository->snippet(id); }
    // The marker tells a pasteboard never written to from one that holds an empty text.
    QString copiedText() const { return copied.string().value_or(QStringLiteral("<nothing>")); }
    // Empty until something has been counted, which differs from a count of 0.
    std::optional<qint64> expansionCount() const
    {
        return settings->integer(SharedSettingsKeys::localExpansionCount());
    }

    // Members are destroyed in reverse order, so standing first keeps the temporary folder until
    // the database is closed.
    testsupport::TempContainer container;
    ManualDispatchQueue storeQueue;
    platform::NotificationCenter center;
    std::unique_ptr<CoreDatabase> database;
    std::shared_ptr<SharedSettingsRepository> settings;
    std::unique_ptr<SnippetsRepository> repository;
    testing::ResolverWorld world;
    // Runs work at once, so results can be checked as soon as fillAndCopy() returns.
    ImmediateDispatchQueue resolverQueue;
    std::unique_ptr<PlaceholdersResolver> resolver;
    FakeShareState share;
    RecordingFormPresenter form;
    RecordingFeedback feedback;
    platform::MemoryPasteboard copied;
    testing::FixedDateProvider dates {QDateTime::fromMSecsSinceEpoch(1800000000000, Qt::UTC)};
    ManualDispatchQueue queue;
    // Declared last and so destroyed first, before the services it uses.
    std::shared_ptr<FilledSnippetProvider> provider;
};

TEST_F(FilledSnippetProviderTest, KeyStrokesBecomeLineBreaksAndSpaces)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // Return and tab become a line break, another key or a missing one a space. The token name
    // matches in any case, and the 3 in the second token does not repeat the break: the result has
    // one between B and C.
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"A{@key|↩@}B{@key|⇥|0,5|3@}C{@KEY|←@}D{@key@}E", "A\nB\nC D E"},
        {"end{@key|↩@}", "end\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FilledSnippetProvider::textWithoutKeyStrokes(c.text, false), c.expected)
            << c.text.toStdString();
    }

    platform::TextAttributes bold;
    bold.bold = true;
    platform::AttributedString rich(QStringLiteral("one"), bold);
    rich.append(QStringLiteral("{@key|↩@}two"));
    const QString copiedRich
        = FilledSnippetProvider::textWithoutKeyStrokes(*encodeRichText(rich), true);
    const std::optional<platform::AttributedString> decoded = decodeRichText(copiedRich);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->string(), QStringLiteral("one\ntwo"));
    EXPECT_TRUE(decoded->attributes(0).bold);
    // Index 5 is the "w" of "one\ntwo", inside the run that was appended without bold.
    EXPECT_FALSE(decoded->attributes(5).bold);
    // An RTF document opens with this group, so a second one would mean that the pieces had been
    // encoded separately and strung together.
    EXPECT_EQ(copiedRich.count(QStringLiteral("{\\rtf")), 1) << "one document";
}

// From the store to the pasteboard without a form; the update follows a second later.
TEST_F(FilledSnippetProviderTest, DirectPathCopiesThenUpdatesASecondLater)
{
    const SnippetEntity snippet = store(
        QStringLiteral("s1"), QStringLiteral("Hi {@clipboard@}{@key|↩@}#{@auto-inc-number|1|1@}"));
    provider->fillAndCopy(snippet, nullptr);
    EXPECT_TRUE(form.shownInputs.empty());
    EXPECT_EQ(copiedText(), QStringLiteral("Hi CLIP\n#1"));
    EXPECT_EQ(feedback.toasts, 1);
    EXPECT_EQ(feedback.shown, 0);
    EXPECT_EQ(current("s1").resolveCounter, 0) << "not before the second has passed";

    // 999 milliseconds and then one more pin the delay to exactly a second.
    queue.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(current("s1").resolveCounter, 0);
    queue.advance(std::chrono::milliseconds(1));
    const SnippetEntity updated = current("s1");
    // The copied text showed 1 and the stored token now holds 2, so the number is used first and
    // raised afterwards. The other tokens stay unresolved in the template.
    EXPECT_EQ(updated.storedTemplate,
              QStringLiteral("Hi {@clipboard@}{@key|↩@}#{@auto-inc-number|2|1@}"));
    EXPECT_EQ(updated.resolveCounter, 1);
    EXPECT_EQ(updated.lastUsedAt, dates.currentDate());
    EXPECT_EQ(updated.lastUpdateAt, dates.currentDate());
    EXPECT_EQ(expansionCount(), 1);
}

TEST_F(FilledSnippetProviderTest, FormPathCopiesTheFilledTextAndUpdatesAtOnce)
{
    // The nested snippet has an input of its own, which has to reach the same form as the outer
    // one's.
    world.library
        = {{QStringLiteral("sig"),
            QStringLiteral("sig"),
            {QStringLiteral("-- {@text|Sender@}"), QStringLiteral("-- {@text|Sender@}"), false}}};
    const SnippetEntity snippet
        = store(QStringLiteral("s2"),
                QStringLiteral("Dear {@text|Name@}, {@if|Name == Ann@}hi{@endif@} "
                               "{@snippet|sig@}"));
    provider->fillAndCopy(snippet, nullptr);
    // Name and Sender. The snippet token is replaced before the form appears, or Sender would be
    // missing, while the condition stays in the template because it depends on an answer.
    ASSERT_EQ(form.shownInputs.size(), 2u);
    EXPECT_EQ(
        form.shownTemplate,
        QStringLiteral("Dear {@text|Name@}, {@if|Name == Ann@}hi{@endif@} -- {@text|Sender@}"));
    EXPECT_FALSE(copied.string());

    form.finish({{form.shownInputs[0]->id, QStringLiteral("value"), QStringLiteral("Ann")},
                 {form.shownInputs[1]->id, QStringLiteral("value"), QStringLiteral("Bo")}});
    EXPECT_EQ(copiedText(), QStringLiteral("Dear Ann, hi -- Bo"));
    EXPECT_EQ(current("s2").resolveCounter, 1) << "right after the copy";
    // Nothing is left on the queue, so the use cannot be counted a second time later.
    EXPECT_EQ(queue.pendingCount(), 0u);
}

// The delayed update works on the record as it is then: an edit made meanwhile survives, and two
// quick expansions count twice.
TEST_F(FilledSnippetProviderTest, AfterUseUpdateAppliesOnlyItsOwnChanges)
{
    const SnippetEntity snippet
        = store(QStringLiteral("s3"), QStringLiteral("{@auto-inc-number|5|1@}"));
    // Both expansions print 5, because neither update has run yet.
    provider->fillAndCopy(snippet, nullptr);
    provider->fillAndCopy(snippet, nullptr);
    EXPECT_EQ(copiedText(), QStringLiteral("5"));

    repository->update(QStringLiteral("s3"), [](DbSnippet &record) {
        record.setName(QStringLiteral("Renamed"));
        record.setTemplateText(QStringLiteral("edited {@auto-inc-number|10|1@}"));
    });
    // Both waiting updates now run, each on the record as the one before left it: the edited 10
    // becomes 11 and then 12. Working from the snippet passed in would have restored the old name
    // and template.
    queue.advance(std::chrono::milliseconds(1000));
    const SnippetEntity updated = current("s3");
    EXPECT_EQ(updated.name, QStringLiteral("Renamed"));
    EXPECT_EQ(updated.storedTemplate, QStringLiteral("edited {@auto-inc-number|12|1@}"));
    EXPECT_EQ(updated.storedTemplatePlainText, updated.storedTemplate);
    EXPECT_EQ(updated.resolveCounter, 2);
    EXPECT_EQ(expansionCount(), 2);
}

TEST_F(FilledSnippetProviderTest, SharingDecidesWhatIsRecorded)
{
    const SnippetEntity snippet = store(QStringLiteral("s4"), QStringLiteral("plain"));
    // Compared below to show that no save took place at all, which equal field values would not
    // prove.
    const qint64 version = current("s4").version;

    share.shared = true;
    provider->updateSnippetAfterUse(snippet);
    EXPECT_EQ(expansionCount(), 1);
    EXPECT_EQ(current("s4").version, version) << "shared, untracked, nothing to rewrite: no save";

    // With tracking on, a shared snippet's own counter rises too, and the overall count goes from
    // 1 to 2.
    settings->setBoolean(true, SharedSettingsKeys::trackUsageOfSharedSnippets());
    provider->updateSnippetAfterUse(snippet);
    EXPECT_EQ(current("s4").resolveCounter, 1);

    // Being read-only outweighs the tracking setting: neither count moves.
    share.mayUpdate = false;
    provider->updateSnippetAfterUse(snippet);
    EXPECT_EQ(expansionCount(), 2) << "a read-only share changes nothing";
    EXPECT_EQ(current("s4").resolveCounter, 1);
}

TEST_F(FilledSnippetProviderTest, AITokensShowTheProgressOverlay)
{
    const SnippetEntity snippet = store(QStringLiteral("s5"), QStringLiteral("{@AI|None|Write@}"));
    provider->fillAndCopy(snippet, nullptr);
    // One shown and one dismissed means that the overlay is gone when the call returns.
    EXPECT_EQ(feedback.shown, 1);
    EXPECT_EQ(feedback.dismissed, 1);
    EXPECT_TRUE(copiedText().startsWith(QLatin1Char('#'))) << copiedText().toStdString();
}

TEST_F(FilledSnippetProviderTest, RichTextIsCopiedAsOneDocument)
{
    platform::TextAttributes bold;
    bold.bold = true;
    platform::AttributedString text(QStringLiteral("{@clipboard@}"), bold);
    text.append(QStringLiteral("{@key|⇥@}end"));
    const SnippetEntity snippet
        = store(QStringLiteral("s6"), *encodeRichText(text), HighlighterSyntax::richText);
    provider->fillAndCopy(snippet, nullptr);
    // The plain text and the RTF read below are two forms of the same pasteboard item, and both
    // must be free of tokens.
    EXPECT_EQ(copiedText(), QStringLiteral("CLIP\nend"));
    const std::optional<QByteArray> rtf = copied.item().data(platform::PasteboardType::rtf());
    ASSERT_TRUE(rtf);
    const auto decoded = platform::AttributedString::fromData(platform::DocumentType::rtf, *rtf);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->string(), QStringLiteral("CLIP\nend"));
    // The inserted clipboard text takes over the bold of the token it replaces.
    EXPECT_TRUE(decoded->attributes(0).bold);
}

// Rich text with an image is stored as RTFD; it used to be copied unchanged, keystroke tokens and
// all.
TEST_F(FilledSnippetProviderTest, RichTextWithAnImageLosesItsKeyStrokeTokens)
{
    platform::TextAttachment image;
    image.contents = QByteArrayLiteral("\x89PNG not really");
    image.fileType = platform::TextAttachment::pngType;
    platform::TextAttributes bold;
    bold.bold = true;
    platform::AttributedString text(QStringLiteral("Hi{@key|↩@}"), bold);
    text.append(platform::AttributedString::fromAttachment(image));
    text.append(QStringLiteral("{@key|x@}end"));
    const QString stored = *encodeRichText(text);
    // RTFD is binary, so it is stored as Base64. Plain RTF would fail to decode here because of
    // its braces and backslashes.
    ASSERT_TRUE(platform::Base64::decode(stored)) << "stored as RTFD";

    const SnippetEntity snippet = store(QStringLiteral("s8"), stored, HighlighterSyntax::richText);
    provider->fillAndCopy(snippet, nullptr);
    // The image counts as one special character in the string. The key "x" is neither return nor
    // tab and so becomes the space before "end".
    const QString expected = QStringLiteral("Hi\n") + QChar(platform::TextAttachment::character)
        + QStringLiteral(" end");
    const std::optional<QByteArray> rtfd = copied.item().data(platform::PasteboardType::flatRtfd());
    ASSERT_TRUE(rtfd);
    const auto decoded = platform::AttributedString::fromData(platform::DocumentType::rtfd, *rtfd);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->string(), expected);
    EXPECT_TRUE(decoded->attributes(0).bold);
    ASSERT_EQ(decoded->attachments().size(), 1u);
    // The flag says whether the text is rich, yet both calls must agree, since the stored form
    // alone identifies RTFD.
    EXPECT_EQ(FilledSnippetProvider::textWithoutKeyStrokes(stored, false),
              FilledSnippetProvider::textWithoutKeyStrokes(stored, true))
        << "RTFD is rich text whatever the format says";
}

TEST_F(FilledSnippetProviderTest, NothingIsCopiedOnceTheProviderIsGone)
{
    const SnippetEntity snippet = store(QStringLiteral("s7"), QStringLiteral("{@text|Name@}"));
    provider->fillAndCopy(snippet, nullptr);
    // Stops the test here if no function was recorded, since an empty one cannot be called.
    ASSERT_TRUE(form.finish);
    // This must really destroy the provider. If the finish function held an owning pointer to it,
    // the provider would live on and the call below would copy.
    provider.reset();
    form.finish({});
    EXPECT_FALSE(copied.string());
    EXPECT_FALSE(expansionCount());
}

TEST(ScreenKitFillFeedbackTest, WithoutAWindowThereIsNoOverlay)
{
    ScreenKitFillFeedback feedback;
    // Callers therefore have to cope with a null overlay.
    EXPECT_EQ(feedback.showProgress(), nullptr);
    // Has no result to check; the test passes if the call returns without a window.
    feedback.showCopiedToast();
}

// The auto-incrementing number as it fails when a rich template cannot be encoded again.
class UnencodableAutoIncNumber : public AutoIncNumberPlaceholder
{
public:
    // The token is inherited, so this class can take the real number's place among the prototypes.
    std::optional<QString> updatedTemplateAfterUse(const QString &, bool) const override
    {
        throw std::runtime_error("the rich text template cannot be encoded again");
    }
};

TEST_F(FilledSnippetProviderTest, ATemplateThatCannotBeRewrittenStaysAsItWasAndTheUseCounts)
{
    // A resolver of its own, because the fixture's is already registered with the working number.
    PlaceholdersResolver refusing([] { return std::optional<QString>(); },
                                  PlaceholdersResolver::Dictionary(), resolverQueue);
    std::vector<PlaceholderPrototype> prototypes = world.prototypes();
    // Swaps that one prototype in place; the others keep their position and behaviour.
    for (PlaceholderPrototype &prototype : prototypes) {
        if (prototype->token() == QStringLiteral("auto-inc-number")) {
            prototype = std::make_shared<UnencodableAutoIncNumber>();
        }
    }
    refusing.registerPlaceholders(prototypes);
    const auto refusingProvider
        = std::make_shared<FilledSnippetProvider>(FilledSnippetProvider::Services {
            refusing, *repository, share, *settings, form, feedback, copied, dates, queue});
    const QString rich = *encodeRichText(
        platform::AttributedString(QStringLiteral("No. {@auto-inc-number|7|1@}")));
    const SnippetEntity snippet = store(QStringLiteral("s8"), rich, HighlighterSyntax::richText);

    DebugLogStore::shared().setDiagnoseStorage({}, {});
    DebugLogStore::shared().setDiagnose(true);
    // The log is shared by the whole process, so an older entry could otherwise satisfy the search
    // below.
    DebugLogStore::shared().clear();
    const std::optional<SnippetEntity> used = refusingProvider->updateSnippetAfterUse(snippet);
    // Switched off before the assertions, since a failing ASSERT leaves the test at once and would
    // keep it on for later tests.
    DebugLogStore::shared().setDiagnose(false);
    ASSERT_TRUE(used);
    EXPECT_EQ(used->storedTemplate, rich);
    const SnippetEntity stored = current("s8");
    EXPECT_EQ(stored.storedTemplate, rich) << "neither emptied nor replaced by plain text";
    // The use counts although the rewrite threw, so the exception must not end the whole update.
    EXPECT_EQ(stored.resolveCounter, 1);
    bool reported = false;
    for (const LogEntry &entry : DebugLogStore::shared().entries()) {
        reported = reported
            || entry.message.startsWith(
                QStringLiteral("Could not update snippet template, left as it was: "));
    }
    EXPECT_TRUE(reported);
}

} // namespace
} // namespace quillary
