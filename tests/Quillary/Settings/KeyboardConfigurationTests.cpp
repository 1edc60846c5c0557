/*
 * Tests the keyboard settings page and its model over two file stores, the standard one and the
 * suite, with recording analytics. The fixture builds a snippet library, makeModel() puts a
 * settings repository over the stores and a model over both, and the page takes over that model.
 * Tests seed the stores, act through setters, form controls or a posted foreground notification,
 * and then look into the stores. A model reads its settings when it is made and again at that
 * notification, so a value seeded in between stays unseen until then.
 */
#include "tests/Quillary/Settings/KeyboardTestSupport.h"

#include "Quillary/App/AppActivation.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Settings/KeyboardConfigurationView.h"
#include "Quillary/Settings/KeyboardConfigurationViewModel.h"
#include "Quillary/Settings/SettingsForm.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSwitch.h"

#include "tests/support/TempContainer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace quillary;

namespace {

// Fills in what a stored snippet needs, with only the id and the collection chosen by the caller:
// snippetIn("1", "Work") is named "Snippet 1", with "snippet 1" as its lowercased name. Both dates
// are the same moment.
SnippetEntity snippetIn(const QString &id, const QString &collection)
{
    SnippetEntity snippet;
    snippet.id = id;
    snippet.name = QStringLiteral("Snippet ") + id;
    snippet.lowercasedName = snippet.name.toLower();
    snippet.storedTemplate = QStringLiteral("text");
    snippet.collection = collection;
    snippet.createdAt = QDateTime::currentDateTimeUtc();
    snippet.lastUpdateAt = snippet.createdAt;
    return snippet;
}

// A real library in a temporary folder and the keyboard's two stores as files; the page's model
// over them, with recording analytics.
class KeyboardConfigurationTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CoreDatabase::Environment environment;
        environment.queue = &queue;
        // This center belongs to the fixture. returnToForeground() posts to the default center
        // instead, so its notification does not reach the database through this one.
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return false; };
        database = std::make_unique<CoreDatabase>(environment);
        snippets = std::make_unique<SnippetsRepository>(*database, sharedSettings);
    }

    void TearDown() override
    {
        // Objects given to deleteLater() wait for an event loop. Delivering their deletion here
        // ends them while the library still exists; after that the repository goes before the
        // database it was built on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        snippets.reset();
        database.reset();
    }

    // Each call replaces the fixture's repository, and a model is tied to the repository it was
    // made with. A model from an earlier call must therefore not be used after the next one.
    // Stores, library and analytics are shared by all models of a test.
    std::unique_ptr<KeyboardConfigurationViewModel> makeModel()
    {
        repository = std::make_unique<KeyboardSettingsRepository>(stores.standard, stores.suite,
                                                                  [] { return true; });
        return std::make_unique<KeyboardConfigurationViewModel>(*repository, *snippets,
                                                                stores.suite, analytics);
    }

    // Stands in for the app coming back to the front. The tests check the result on the next line,
    // so they rely on the notification being handled before post() returns.
    static void returnToForeground()
    {
        platform::NotificationCenter::defaultCenter().post(
            AppActivation::willEnterForegroundNotification());
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, outlives
    // the rest. The queue and the center come before the database because its environment holds
    // pointers to them.
    testsupport::TempContainer container;
    ManualDispatchQueue queue;
    platform::NotificationCenter center;
    std::unique_ptr<CoreDatabase> database;
    // Kept in memory and apart from the suite below, so nothing the library stores can appear
    // among the suite's keys, which several tests compare exactly.
    std::shared_ptr<SharedSettingsRepository> sharedSettings
        = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    std::unique_ptr<SnippetsRepository> snippets;
    quillary::testing::KeyboardStores stores;
    // Held here because the model gets it by reference; it has to live as long as the model in
    // use.
    std::unique_ptr<KeyboardSettingsRepository> repository;
    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
};

} // namespace

TEST_F(KeyboardConfigurationTest, OpeningReadsEverySettingAndWritesNothing)
{
    // Raw values count the sort options from 0, so 3 is the fourth one, keyword. This value is
    // seeded in the suite and the next in the standard store, so the model has to look in both.
    ASSERT_TRUE(stores.suite->setValue("sortOrder", qint64(3)));
    ASSERT_TRUE(stores.standard->setValue("keyboardHideSuggestions", true));
    const auto model = makeModel();
    EXPECT_EQ(model->selectedSortOrder(), title(KeyboardSortOrder::keyword));
    // The stored flag has the opposite sense: hide is true, so show is false.
    EXPECT_FALSE(model->showExpanderSuggestions());
    EXPECT_TRUE(model->showTags());
    EXPECT_TRUE(model->expandWhileTyping());
    EXPECT_TRUE(model->autoCapitalization());
    EXPECT_EQ(model->selectedStartCollection(), LocalizedStrings::collections::all());
    EXPECT_FALSE(model->hasFullAccess());
    EXPECT_EQ(model->sortOptions(),
              (QStringList {title(KeyboardSortOrder::name), title(KeyboardSortOrder::lastUseDate),
                            title(KeyboardSortOrder::creationDate),
                            title(KeyboardSortOrder::keyword), title(KeyboardSortOrder::usage)}));
    // The other settings were read as defaults, and the exact key lists prove that none of these
    // was written back.
    EXPECT_EQ(stores.suite->keys(), QStringList {"sortOrder"});
    EXPECT_EQ(stores.standard->keys(), QStringList {"keyboardHideSuggestions"});
    EXPECT_TRUE(analytics->userProperties().empty());
}

TEST_F(KeyboardConfigurationTest, EachSetterWritesItsStoredForm)
{
    const auto model = makeModel();
    model->setSelectedSortOrder(title(KeyboardSortOrder::usage));
    EXPECT_EQ(stores.suite->value("sortOrder"), QVariant(qint64(4)));
    // An unknown title falls back to raw value 0. The 4 stored just before makes sure that the 0
    // comes from a write.
    model->setSelectedSortOrder(QStringLiteral("no such title"));
    EXPECT_EQ(stores.suite->value("sortOrder"), QVariant(qint64(0)));
    model->setShowExpanderSuggestions(false);
    EXPECT_EQ(stores.suite->value("keyboardHideSuggestions"), QVariant(true));
    model->setSelectedSnippetListMode(SnippetListMode::tags);
    EXPECT_EQ(stores.standard->value("snippetListMode"), QVariant(QStringLiteral("tags")));
    model->setKeywordPrefix(QStringLiteral("€"));
    EXPECT_EQ(stores.suite->value("keyboardKeywordPrefix"), QVariant(QStringLiteral("€")));

    // The layout's user property is the raw value, as the activation's report gives it; the start
    // screen's is its title.
    model->setSelectedKeyboardLayout(KeyboardLayoutMode::dvorak);
    model->setSelectedStartScreen(KeyboardStartScreen::search);
    EXPECT_EQ(stores.suite->value("keyboardLayout"), QVariant(qint64(3)));
    EXPECT_EQ(stores.standard->value("keyboardStartScreen"), QVariant(qint64(4)));
    using Property = platform::RecordingAnalytics::UserProperty;
    // Seven setter calls were made, yet only these two settings report a user property.
    EXPECT_EQ(
        analytics->userProperties(),
        (std::vector<Property> {{"keyboardLayout", "3"},
                                {"keyboardStartScreen", title(KeyboardStartScreen::search)}}));
    EXPECT_TRUE(analytics->events().empty());
}

TEST_F(KeyboardConfigurationTest, AReturnToTheForegroundStoresAllSeventeenSettings)
{
    ASSERT_TRUE(stores.suite->setValue("autoDismiss", true));
    // Text where a number belongs: it reads as the default, and the return below replaces it with
    // 0 in both stores.
    ASSERT_TRUE(stores.suite->setValue("sortOrder", QStringLiteral("bad")));
    // A mode the keyboard's picker does not offer, set by the app's own settings.
    ASSERT_TRUE(stores.standard->setValue("snippetListMode", QStringLiteral("excerpt")));
    const auto model = makeModel();
    int changes = 0;
    // The token has to stay alive for the whole test, as the subscription ends with it.
    const platform::Cancellable token = repository->settingsDidChange().sink([&] { ++changes; });
    // Written after the model was made, so only the reading at the return can pick these two up.
    ASSERT_TRUE(stores.suite->setValue("hasFullAccess", true));
    ASSERT_TRUE(stores.suite->setValue("keyboardHapticFeedback", true));
    returnToForeground();
    // One signal for each setting, whether or not its value changed: most of them were never
    // seeded here.
    EXPECT_EQ(changes, 17);
    EXPECT_TRUE(model->hasFullAccess());
    EXPECT_TRUE(model->hapticFeedback());
    // After the return both stores agree, wherever the value came from: "excerpt" was seeded only
    // in the standard store, and haptic feedback only in the suite.
    for (const auto &store : {stores.standard, stores.suite}) {
        EXPECT_EQ(store->value("autoDismiss"), QVariant(true));
        EXPECT_EQ(store->value("sortOrder"), QVariant(qint64(0)));
        EXPECT_EQ(store->value("snippetListMode"), QVariant(QStringLiteral("excerpt")));
        EXPECT_EQ(store->value("keyboardHapticFeedback"), QVariant(true));
        EXPECT_EQ(store->value("keyboardHideSuggestions"), QVariant(false));
        EXPECT_EQ(store->value("keyboardStartCollection"),
                  QVariant(LocalizedStrings::collections::all()));
        EXPECT_EQ(store->value("keyboardKeywordPrefix"), QVariant(QString()));
    }
    const QStringList written = stores.standard->keys();
    EXPECT_EQ(written.size(), 17) << written.join(",").toStdString();
    ASSERT_EQ(analytics->userProperties().size(), 2u);
    EXPECT_EQ(analytics->userProperties()[0].value, "0");
}

TEST_F(KeyboardConfigurationTest, AReturnToTheForegroundSeesWhatTheKeyboardWrote)
{
    const auto model = makeModel();
    // Changes the suite's file from outside the process, as the keyboard would, not through the
    // store object the model uses.
    quillary::testing::peerSets(stores.suitePath, "hasFullAccess", "bool", "true");
    quillary::testing::peerSets(stores.suitePath, "keyboardHapticFeedback", "bool", "true");
    quillary::testing::peerSets(stores.suitePath, "keyboardLayout", "integer", "2");
    // Still the old value: the outside write counts only after the return.
    EXPECT_FALSE(model->hapticFeedback());
    returnToForeground();
    EXPECT_TRUE(model->hasFullAccess());
    EXPECT_TRUE(model->hapticFeedback());
    EXPECT_EQ(model->selectedKeyboardLayout(), KeyboardLayoutMode::azerty);
    // Written back, and copied into the standard store, which python reads in its own types.
    const QJsonObject standard = quillary::testing::peerReads(stores.standardPath);
    EXPECT_EQ(standard["keyboardHapticFeedback"].toObject(),
              quillary::testing::typed("bool", true));
    EXPECT_EQ(standard["keyboardLayout"].toObject(), quillary::testing::typed("integer", 2));
}

TEST_F(KeyboardConfigurationTest, AClosedPageNoLongerFollowsTheForeground)
{
    // Destroys the model at once while its repository lives on in the fixture. A subscription left
    // behind would write all the settings at the return, so empty stores prove that it ended.
    makeModel().reset();
    returnToForeground();
    EXPECT_TRUE(stores.standard->keys().isEmpty());
    EXPECT_TRUE(stores.suite->keys().isEmpty());
}

TEST_F(KeyboardConfigurationTest, TheStartCollectionOptionsFollowTheLibrary)
{
    snippets->insert({snippetIn("1", "Work"), snippetIn("2", "Home")}, true);
    // A collection the library does not have. It has to stay selectable, so it is listed last.
    ASSERT_TRUE(stores.suite->setValue("keyboardStartCollection", QStringLiteral("Gone")));
    auto model = makeModel();
    const QString pins = LocalizedStrings::keyboard::pins::collectionName();
    const QString all = LocalizedStrings::collections::all();
    // The two fixed entries lead, then the library's collections sorted by name, Home before Work
    // although Work was inserted first, and then the stored one.
    EXPECT_EQ(model->allCollections(), (QStringList {pins, all, "Home", "Work", "Gone"}));

    snippets->insert({snippetIn("3", "Travel")}, true);
    // The same model as before: the list follows the insertion without a new model or a return to
    // the foreground.
    EXPECT_EQ(model->allCollections(), (QStringList {pins, all, "Home", "Travel", "Work", "Gone"}));

    // A library collection that differs only in letter case is not offered twice; nothing stored
    // selects the all-collections label, which is listed already.
    ASSERT_TRUE(stores.suite->setValue("keyboardStartCollection", QStringLiteral("work")));
    // The stored selection is read when a model is made, so each change to it here needs a new
    // one.
    model = makeModel();
    EXPECT_EQ(model->allCollections(), (QStringList {pins, all, "Home", "Travel", "Work"}));
    ASSERT_TRUE(stores.suite->remove("keyboardStartCollection"));
    model = makeModel();
    EXPECT_EQ(model->allCollections(), (QStringList {pins, all, "Home", "Travel", "Work"}));
}

TEST(KeyboardConfigurationPrefixes, ThirtySixPrefixesWithTheirExactCodePoints)
{
    const QStringList &prefixes = KeyboardConfigurationViewModel::keywordPrefixes();
    ASSERT_EQ(prefixes.size(), 36);
    // The empty prefix stands for none. The other 35 are single characters, compared below as one
    // string.
    EXPECT_EQ(prefixes[0], QString());
    const QString joined = prefixes.mid(1).join(QString());
    EXPECT_EQ(joined, QString::fromUtf8("[]{}#%^*+=_\\|~<>€￡￥•.,?!′-/:;()$&@\""));
    // Numbers count from 1 with the empty prefix as the first, so 18 means prefixes[17], the euro
    // sign. The pound and yen signs are the fullwidth forms and the last is a prime, not an
    // apostrophe; typing the usual characters instead would change what is stored.
    const std::vector<std::pair<int, char16_t>> lookAlikes {
        {18, u'\u20AC'}, {19, u'\uFFE1'}, {20, u'\uFFE5'}, {21, u'\u2022'}, {26, u'\u2032'}};
    for (const auto &[number, point] : lookAlikes) {
        EXPECT_EQ(prefixes[number - 1], QString(QChar(point))) << number;
    }
}

TEST_F(KeyboardConfigurationTest, WithoutFullAccessOnlyTheNoticeShows)
{
    // The page takes ownership of the model, so from here on the test reaches it only through the
    // page and the stores.
    KeyboardConfigurationView page(makeModel());
    EXPECT_FALSE(page.noticeForm()->isHidden());
    EXPECT_TRUE(page.settingsForm()->isHidden());
    // Nothing to open on a desktop: the button stays, and a tap changes nothing.
    page.openSettingsButton()->click();
    EXPECT_TRUE(stores.suite->keys().isEmpty());

    ASSERT_TRUE(stores.suite->setValue("hasFullAccess", true));
    // The open page learns of the access only through this notification; writing the value alone
    // does not switch the forms.
    returnToForeground();
    EXPECT_TRUE(page.noticeForm()->isHidden());
    EXPECT_FALSE(page.settingsForm()->isHidden());
}

TEST_F(KeyboardConfigurationTest, ConditionalRowsFollowTheirSettings)
{
    ASSERT_TRUE(stores.suite->setValue("hasFullAccess", true));
    KeyboardConfigurationView page(makeModel());
    EXPECT_FALSE(page.isRowShown("selectedStartCollection"));
    QComboBox *start = page.picker("selectedStartScreen")->comboBox();
    // The entry is found by its raw value, not its label, so the test holds in any language.
    // Changing the index sends the same signal as a user's choice.
    start->setCurrentIndex(start->findData(toRaw(KeyboardStartScreen::collection)));
    EXPECT_TRUE(page.isRowShown("selectedStartCollection"));
    EXPECT_EQ(stores.suite->value("keyboardStartScreen"), QVariant(qint64(2)));
    // Nothing was stored for the collection, so the row appears with the all-collections label
    // selected.
    EXPECT_EQ(page.picker("selectedStartCollection")->currentValue(),
              QVariant(LocalizedStrings::collections::all()));

    // Typing expansion is on by default. The first two rows belong to it and the third shows only
    // when it is off, so all three change places below.
    EXPECT_TRUE(page.isRowShown("keywordPrefix"));
    EXPECT_TRUE(page.isRowShown("expandInsideWords"));
    EXPECT_FALSE(page.isRowShown("autoSwitchToTypingMode"));
    page.toggle("expandWhileTyping")->setOn(false);
    EXPECT_EQ(stores.suite->value("keyboardExpandWhileTyping"), QVariant(false));
    EXPECT_FALSE(page.isRowShown("keywordPrefix"));
    EXPECT_FALSE(page.isRowShown("expandInsideWords"));
    EXPECT_TRUE(page.isRowShown("autoSwitchToTypingMode"));

    // Turned on again to bring back the prefix row before a prefix is chosen.
    page.toggle("expandWhileTyping")->setOn(true);
    QComboBox *prefix = page.picker("keywordPrefix")->comboBox();
    ASSERT_EQ(prefix->count(), 36);
    EXPECT_EQ(prefix->itemText(0),
              LocalizedStrings::keyboard::settings::keyboardKeywordPrefix::none());
    // Index 19 counts from 0 and is therefore the twentieth prefix, the fullwidth yen sign. The
    // character itself is stored, not its index.
    prefix->setCurrentIndex(19);
    EXPECT_EQ(stores.suite->value("keyboardKeywordPrefix"), QVariant(QString(QChar(0xFFE5))));
}

TEST_F(KeyboardConfigurationTest, AModeTheKeyboardDoesNotOfferSelectsNothing)
{
    ASSERT_TRUE(stores.suite->setValue("hasFullAccess", true));
    ASSERT_TRUE(stores.standard->setValue("snippetListMode", QStringLiteral("excerpt")));
    KeyboardConfigurationView page(makeModel());
    QComboBox *modes = page.picker("selectedSnippetListMode")->comboBox();
    EXPECT_EQ(modes->count(), 7);
    // An index of -1 is a combo box without a selection. Picking the first mode instead would show
    // a choice that is not the stored one.
    EXPECT_EQ(modes->currentIndex(), -1);
    // Showing the page must not copy or replace the stored mode; it changes only when the user
    // picks another.
    EXPECT_FALSE(stores.suite->contains("snippetListMode"));
    modes->setCurrentIndex(modes->findData(QStringLiteral("keyword")));
    EXPECT_EQ(stores.standard->value("snippetListMode"), QVariant(QStringLiteral("keyword")));
}
