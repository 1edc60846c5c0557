/*
 * Checks the string tables of the app and the actionpane program, and the accessor functions that
 * read them. The tests take keys from a key list or straight from a table resource, look the texts
 * up in a bundle loaded for English, and compare them with the accessors' results. Some tests feed
 * texts to StringFormatter to check which arguments they take and how stray conversions come out.
 * The accessors share one process-wide bundle whose program can no longer be chosen once a text
 * has been looked up. A lookup of an unknown key gives the key itself, which several checks rely
 * on.
 */
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringFormatter.h"
#include "Quillary/Foundation/StringsBundle.h"

#include "Platform/Text/DateFormat.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using quillary::FormatArgument;
using quillary::StringFormatter;
using quillary::StringsBundle;
namespace strings = quillary::LocalizedStrings;

namespace {

// Reads one key per line from a path relative to the test source directory. Trimming makes
// indentation and CRLF line ends harmless; blank lines and lines starting with '#' are dropped.
// File order and duplicates are kept, because one caller compares the result as a list. A file
// that cannot be opened is recorded as a failure and yields an empty list.
QStringList readKeyList(const QString &relativePath)
{
    QFile file(testSourceDir() + u'/' + relativePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    QStringList keys;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith('#')) {
            keys << QString::fromUtf8(trimmed);
        }
    }
    return keys;
}

const StringsBundle &appTable()
{
    // Loaded on the first call and kept for the whole run, so references to it stay valid. The
    // language is passed in explicitly, which keeps the expected English texts independent of the
    // machine's locale.
    static const StringsBundle bundle = StringsBundle::load(StringsBundle::Program::app, {u"en"_s});
    return bundle;
}

// Parses the embedded resource directly instead of asking a StringsBundle, since a bundle lookup
// cannot tell a missing key from a present one whose text equals it. The keys come back in the
// order entries() gives them.
QStringList tableKeys(StringsBundle::Program program)
{
    QFile file(program == StringsBundle::Program::app
                   ? u":/quillary/strings/app/en.lproj/Localizable.strings"_s
                   : u":/quillary/strings/actionpane/en.lproj/Localizable.strings"_s);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const auto table = quillary::StringsTable::parse(file.readAll());
    EXPECT_TRUE(table.has_value());
    QStringList keys;
    for (const auto &entry : table->entries()) {
        keys << entry.key;
    }
    return keys;
}

// The texts that take an argument, and the argument's kind; every other text takes none.
const QList<QPair<QString, FormatArgument::Kind>> &formattedKeys()
{
    using K = FormatArgument::Kind;
    // The kind also picks the sample argument in the hostile translation test: 10 for integer, "X"
    // for text. A new text with a conversion has to be listed here, because
    // OnlyTheFormattedKeysTakeArguments expects no conversion in any key that is absent.
    static const QList<QPair<QString, K>> keys {
        {u"about.copyrights"_s, K::text},
        {u"about.failedToSendEmail"_s, K::text},
        {u"addSnippet.conditionError.unclosedIf"_s, K::text},
        {u"addSnippet.conditionError.unexpectedEndif"_s, K::text},
        {u"addSnippet.conditionError.elseOutsideIf"_s, K::text},
        {u"addSnippet.conditionError.elseIfOutsideIf"_s, K::text},
        {u"addSnippet.conditionError.duplicateElse"_s, K::text},
        {u"addSnippet.conditionError.elseIfAfterElse"_s, K::text},
        {u"addSnippet.conditionError.unparsableCondition"_s, K::text},
        {u"aiConfig.seconds"_s, K::integer},
        {u"collaboration.contextMenu.collectionSection"_s, K::text},
        {u"collaboration.contextMenu.shareSection"_s, K::text},
        {u"collaboration.contextMenu.snippetSection"_s, K::text},
        {u"collaboration.shareController.collectionTitle"_s, K::text},
        {u"collaboration.shareController.snippetTitle"_s, K::text},
        {u"collections.deleteCollection.message"_s, K::text},
        {u"common.couldNotSynchronize"_s, K::text},
        {u"common.lastSync"_s, K::text},
        {u"error.somethingWentWrong"_s, K::text},
        {u"generalConfig.sharedSettingNotStored"_s, K::text},
        {u"placeholder.clipboardHistory.params.slotNumber.invalidSlot"_s, K::integer},
        {u"placeholder.clipboardHistory.params.slotNumber.placeholder"_s, K::integer},
        {u"placeholder.conditionalElseIf.invalidCondition"_s, K::text},
        {u"placeholder.conditionalIf.invalidCondition"_s, K::text},
        {u"placeholder.conditionalIf.invalidElseCondition"_s, K::text},
        {u"shareService.errors.couldNotUploadSnippet"_s, K::text},
        {u"tags.alert.doYouWantToDeleteTag"_s, K::text},
        {u"tags.manager.error.couldNotAction"_s, K::text},
    };
    return keys;
}

// Fails for each key whose text was already seen under an earlier key, naming the later key. With
// Qt::CaseInsensitive the texts are lowered first, so "Tab" and "tab" would count as a repeat;
// with Qt::CaseSensitive they would not.
void expectDistinct(const QStringList &keys, Qt::CaseSensitivity sensitivity)
{
    QSet<QString> seen;
    for (const QString &key : keys) {
        const QString text = appTable().text(key);
        const QString folded = sensitivity == Qt::CaseInsensitive ? text.toLower() : text;
        EXPECT_FALSE(seen.contains(folded)) << qPrintable(key) << " repeats " << qPrintable(text);
        seen.insert(folded);
    }
}

TEST(LocalizedStringsTest, TableHoldsEveryKeyWithAText)
{
    const QStringList expected
        = readKeyList(u"tests/Quillary/Foundation/ExpectedLocalizableKeys.txt"_s);
    const QStringList actual = tableKeys(StringsBundle::Program::app);
    // Compared as sets, so neither the order of the list nor a repeated line matters, while a key
    // present on only one side fails.
    EXPECT_EQ(QSet<QString>(actual.begin(), actual.end()),
              QSet<QString>(expected.begin(), expected.end()));
    for (const QString &key : actual) {
        // Trimmed first, so a text made only of spaces counts as empty too.
        EXPECT_FALSE(appTable().text(key).trimmed().isEmpty()) << qPrintable(key);
    }
}

TEST(LocalizedStringsTest, OnlyTheFormattedKeysTakeArguments)
{
    QHash<QString, FormatArgument::Kind> formatted;
    for (const auto &[key, kind] : formattedKeys()) {
        formatted.insert(key, kind);
    }
    // Walks the whole table rather than the list above, so a conversion that slips into a text
    // meant to be plain is found as well.
    for (const QString &key : tableKeys(StringsBundle::Program::app)) {
        QList<FormatArgument::Kind> kinds;
        for (const auto &segment : StringFormatter::parse(appTable().text(key))) {
            if (segment.isConversion) {
                // Index 0 is the single argument a formatted text is given. A conversion asking
                // for a second one would have nothing to print.
                EXPECT_EQ(segment.argumentIndex, 0) << qPrintable(key);
                kinds << segment.kind;
            }
        }
        if (formatted.contains(key)) {
            // Without this check a listed text that lost its conversion would pass, as the loop
            // below would have nothing to compare.
            ASSERT_FALSE(kinds.isEmpty()) << qPrintable(key);
            // A text may use its argument more than once, but each use has to be of the listed
            // kind.
            for (const auto kind : kinds) {
                EXPECT_EQ(kind, formatted.value(key)) << qPrintable(key);
            }
        } else {
            EXPECT_TRUE(kinds.isEmpty()) << qPrintable(key);
        }
    }
}

TEST(LocalizedStringsTest, FormattedAccessorsPutTheirArgumentIn)
{
    EXPECT_TRUE(
        strings::placeholder::clipboardHistory::params::slotNumber::placeholder(10).contains(
            u"10"_s));
    EXPECT_TRUE(
        strings::placeholder::clipboardHistory::params::slotNumber::invalidSlot(10).contains(
            u"10"_s));
    EXPECT_TRUE(strings::aiConfig::seconds(30).contains(u"30"_s));
    // The quotation marks belong to the table's text, so finding them around the word shows the
    // argument landed between them.
    EXPECT_TRUE(strings::tags::alert::doYouWantToDeleteTag(u"Work"_s).contains(u"\"Work\""_s));
    // The argument itself holds a percent sign followed by a comma. It has to come through
    // unchanged at the very end of the text.
    EXPECT_TRUE(
        strings::placeholder::conditionalIf::invalidCondition(u"==, !=, ~=, =~, ~~, %, IN"_s)
            .endsWith(u"==, !=, ~=, =~, ~~, %, IN"_s));
    // One localized text is the argument of another here, so the two have to read as one sentence
    // when joined.
    EXPECT_EQ(
        strings::tags::manager::error::couldNotAction(strings::tags::manager::error::renameTag()),
        u"Could not rename the tag. Please try again."_s);
    // An argument is put in as it is, never read as a format itself.
    EXPECT_EQ(strings::error::somethingWentWrong(u"100%% %@ %lld"_s),
              u"Something went wrong: 100%% %@ %lld"_s);
}

TEST(LocalizedStringsTest, HostileTranslationsOfTheFormattedKeysStayInTheirArguments)
{
    // A translation that adds conversions, positions and stray signs: what has no argument of its
    // kind is printed as written, and the one argument is used where the translation asks for it.
    const QString hostile = u" %@ %lld %2$@ %1$lld %n %s %99$@ %"_s;
    for (const auto &[key, kind] : formattedKeys()) {
        const FormatArgument argument
            = kind == FormatArgument::Kind::integer ? FormatArgument(10) : FormatArgument(u"X"_s);
        const QString text = appTable().text(key);
        // The unmodified text is formatted first and the expected tail is added by hand. In the
        // tail only "%1$lld" can differ: with the integer 10 it prints 10, while with the text "X"
        // it stays as written because the kind does not match.
        const QString expected = StringFormatter::format(text, {argument})
            + (kind == FormatArgument::Kind::integer ? u" %@ %lld %2$@ 10 %n %s %99$@ %"_s
                                                     : u" %@ %lld %2$@ %1$lld %n %s %99$@ %"_s);
        // The additions follow the real text, so this also shows that they do not disturb the
        // conversion the text already had.
        EXPECT_EQ(StringFormatter::format(text + hostile, {argument}), expected) << qPrintable(key);
        // Only a leading positional conversion: the argument comes first, the rest is literal.
        EXPECT_EQ(StringFormatter::format(u"%1$@%1$lld%%"_s, {argument}),
                  kind == FormatArgument::Kind::integer ? u"%1$@10%"_s : u"X%1$lld%"_s);
    }
}

TEST(LocalizedStringsTest, KeywordSegmentsGetATrailingUnderscore)
{
    // Words such as delete, continue, template and default are reserved in C++ and cannot name a
    // function. The underscore exists only in the accessor's name; the table key is spelled
    // without it, as the lookups of "about.sync.export" and "about.sync.import" show.
    EXPECT_EQ(strings::common::delete_(), u"Delete"_s);
    EXPECT_EQ(strings::common::continue_(), u"Continue"_s);
    EXPECT_EQ(strings::addSnippet::template_(), u"Template"_s);
    EXPECT_EQ(strings::about::sync::export_(), appTable().text(u"about.sync.export"_s));
    EXPECT_EQ(strings::about::sync::import_(), appTable().text(u"about.sync.import"_s));
    EXPECT_EQ(strings::placeholder::ai::params::model::default_(), u"Default"_s);
    EXPECT_EQ(strings::keyboard::settings::keyboardStartScreen::default_(),
              appTable().text(u"keyboard.settings.keyboardStartScreen.default"_s));
    EXPECT_EQ(strings::collaboration::askToKeepLocalCopy::delete_(), u"Delete"_s);
}

TEST(LocalizedStringsTest, PlainTextIsReadOnceAndKept)
{
    // The accessor returns a reference. Getting the same address from the second call shows that
    // the text was not built again, so callers can hold on to the reference.
    const QString *first = &strings::common::ok();
    EXPECT_EQ(*first, u"OK"_s);
    EXPECT_EQ(&strings::common::ok(), first);
}

TEST(LocalizedStringsTest, FirstReadFromSeveralThreadsMakesOneText)
{
    // Sized before any thread starts, so the elements never move. Each thread writes only its own
    // element and the joins come before the reads, so the vector needs no lock.
    std::vector<const QString *> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop changes it while the threads run. This
        // is a first read only as long as nothing earlier in the process has called the same
        // accessor, so other tests should leave this one alone.
        threads.emplace_back([&seen, i] { seen[i] = &strings::onboarding::welcome::button(); });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    for (const QString *text : seen) {
        EXPECT_EQ(text, seen.front());
    }
    EXPECT_EQ(*seen.front(), appTable().text(u"onboarding.welcome.button"_s));
}

TEST(LocalizedStringsTest, DoubledPercentReadsAsOne)
{
    // The AI instruction texts name the "%@" marker the user writes; the table doubles the sign.
    EXPECT_TRUE(
        appTable().text(u"placeholder.ai.params.instructions.missingToken"_s).contains(u"%%@"_s));
    // The accessor formats its text even though it takes no argument, and that step turns "%%@"
    // into "%@". The spaces around the marker rule out a leftover second sign.
    EXPECT_TRUE(strings::placeholder::ai::params::instructions::missingToken().contains(u" %@ "_s));
    EXPECT_FALSE(strings::placeholder::ai::params::instructions::missingToken().contains(u"%%"_s));
}

TEST(LocalizedStringsTest, MissingKeyReadsAsTheKey)
{
    // The key comes back with and without arguments; an argument for a missing text is dropped.
    EXPECT_EQ(appTable().format(u"no.such.key"_s, {}), u"no.such.key"_s);
    EXPECT_EQ(appTable().format(u"no.such.key"_s, {u"x"_s}), u"no.such.key"_s);
    // A default-constructed bundle has no texts, so even a key that exists in both tables reads as
    // itself.
    const StringsBundle none;
    EXPECT_EQ(none.format(u"common.ok"_s, {}), u"common.ok"_s);
}

TEST(LocalizedStringsTest, LanguagesFallBackToEnglish)
{
    // This pins the list of shipped languages. Adding a translation changes it, and may change the
    // results expected below for "de-CH" and "fr".
    EXPECT_EQ(StringsBundle::availableLanguages(StringsBundle::Program::app),
              QStringList {u"en"_s});
    // Neither requested language is available, so the whole list is passed over and English is
    // used.
    EXPECT_EQ(StringsBundle::load(StringsBundle::Program::app, {u"de-CH"_s, u"fr"_s}).language(),
              u"en"_s);
    EXPECT_EQ(StringsBundle::load(StringsBundle::Program::app, {u"en_GB"_s}).language(), u"en"_s);
}

TEST(LocalizedStringsTest, ProgramIsChosenBeforeTheFirstLookupOnly)
{
    (void)strings::common::ok();
    EXPECT_FALSE(StringsBundle::selectProgram(StringsBundle::Program::actionpane));
    // "about.author" is in the app's table but not in the actionpane table. Reading "Author"
    // instead of the key therefore proves that the refused selection left the app's table in
    // place.
    EXPECT_EQ(StringsBundle::main().format(u"about.author"_s, {}), u"Author"_s);
}

TEST(LocalizedStringsTest, ShareEntryHasItsOwnTableOfItsKeys)
{
    const QStringList expected = readKeyList(u"Resources/Actionpane/LocalizableKeys.txt"_s);
    // Compared as lists, unlike the app's keys: the key file has to follow the order of the
    // table's entries, and a duplicate on one side fails.
    EXPECT_EQ(tableKeys(StringsBundle::Program::actionpane), expected);

    const auto share = StringsBundle::load(StringsBundle::Program::actionpane, {u"en"_s});
    EXPECT_EQ(share.text(u"common.ok"_s), u"OK"_s);
    EXPECT_EQ(share.text(u"addSnippet.addTitle"_s), appTable().text(u"addSnippet.addTitle"_s));
    // These keys exist for the app only. Getting the key back shows that the smaller table does
    // not fall through to the app's texts.
    for (const char *appOnly : {"about.author", "tags.manager.title", "placeholder.script.tag",
                                "shareService.info", "common.settings"}) {
        EXPECT_EQ(share.text(QString::fromLatin1(appOnly)), QString::fromLatin1(appOnly));
    }
    // The accessor reads the app's table, so this compares the two tables' texts for the same key
    // and argument.
    EXPECT_EQ(share.format(u"placeholder.clipboardHistory.params.slotNumber.placeholder"_s, {10}),
              strings::placeholder::clipboardHistory::params::slotNumber::placeholder(10));
}

TEST(LocalizedStringsTest, NamesMatchedBackToChoicesAreDistinct)
{
    const QStringList kinds {u"autoIncrementingNumber"_s,
                             u"calculatedDate"_s,
                             u"calculatedTime"_s,
                             u"clipboardContent"_s,
                             u"clipboardHistory"_s,
                             u"script"_s,
                             u"ai"_s,
                             u"fileContent"_s,
                             u"selectableValue"_s,
                             u"multiselect"_s,
                             u"randomValue"_s,
                             u"selectionContent"_s,
                             u"selectedText"_s,
                             u"selectableDate"_s,
                             u"textTransform"_s,
                             u"textVariable"_s,
                             u"multilineTextVariable"_s,
                             u"hyperlink"_s,
                             u"variableReference"_s,
                             u"snippetReference"_s,
                             u"conditionalIf"_s,
                             u"conditionalElseIf"_s,
                             u"conditionalElse"_s,
                             u"conditionalEndIf"_s,
                             u"note"_s};
    QStringList labels;
    for (const QString &kind : kinds) {
        // For example, "script" becomes "placeholder.script.label".
        labels << u"placeholder."_s + kind + u".label"_s;
    }
    // Labels are compared exactly, so two that differ only in case are accepted here, whereas the
    // three groups below have to differ in more than case.
    expectDistinct(labels, Qt::CaseSensitive);

    QStringList modes;
    for (const char *mode : {"selection", "clipboard", "textField", "selectionAndParam",
                             "clipboardAndParam", "none"}) {
        modes << u"placeholder.ai.params.inputMode."_s + QString::fromLatin1(mode);
    }
    expectDistinct(modes, Qt::CaseInsensitive);

    QStringList separators;
    for (const char *separator :
         {"empty", "newLine", "comma", "space", "tab", "customSeparator", "bulletList",
          "numberedList", "dashList", "abcList", "customList"}) {
        separators << u"placeholder.multiselect.params.separator."_s
                + QString::fromLatin1(separator);
    }
    expectDistinct(separators, Qt::CaseInsensitive);

    QStringList transformations;
    // Collected from the table, so a new transformation is checked for a repeated name without
    // being listed here. The title is left out because it is not one of the choices.
    for (const QString &key : tableKeys(StringsBundle::Program::app)) {
        if (key.startsWith(u"textTransformation."_s) && key != u"textTransformation.title"_s) {
            transformations << key;
        }
    }
    // Keeps the prefix filter honest: if the keys were renamed, an empty list would otherwise pass
    // as distinct. Adding or removing a transformation means changing this number.
    EXPECT_EQ(transformations.size(), 15);
    expectDistinct(transformations, Qt::CaseInsensitive);
}

TEST(LocalizedStringsTest, TextsStoredAsDefaultsAreValidValues)
{
    const QString timeFormat = strings::placeholder::calculatedTime::params::format::defaultValue();
    // The anchors make the pattern cover the whole text: only hour, minute and second letters,
    // colons, dots and spaces. A translated word or an am/pm letter would fail.
    EXPECT_TRUE(QRegularExpression(u"^[Hhms:. ]+$"_s).match(timeFormat).hasMatch())
        << qPrintable(timeFormat);
    const auto formatter = platform::DateFormat::posix(timeFormat);
    ASSERT_TRUE(formatter.has_value());
    // 13:05:09 is a telling sample: an hour past noon shows a 24-hour clock, and the single-digit
    // minute and second show zero padding.
    EXPECT_EQ(formatter->format(QDateTime(QDate(2026, 1, 2), QTime(13, 5, 9), QTimeZone::utc())),
              u"13:05:09"_s);

    const auto dateFormatter = platform::DateFormat::posix(
        strings::placeholder::calculatedDate::params::format::defaultValue());
    ASSERT_TRUE(dateFormatter.has_value());
    // Day and month differ, so "02.01.2026" also settles their order.
    EXPECT_EQ(dateFormatter->format(QDateTime(QDate(2026, 1, 2), QTime(0, 0), QTimeZone::utc())),
              u"02.01.2026"_s);
}

TEST(LocalizedStringsTest, AddressesAreValidAndOnlyExamples)
{
    for (const char *key :
         {"about.documentationUrl", "about.privacyPolicyUrl", "about.projectUrl",
          "about.twitterUrl", "about.youTubeUrl", "aiConfig.documentationUrl", "aiConfig.helpLink",
          "aiConfig.pricingLink", "aiConfig.usageLink", "common.termsUrl"}) {
        // Strict mode reports a malformed address as invalid, where the default tolerant mode
        // would try to correct it.
        const QUrl url(appTable().text(QString::fromLatin1(key)), QUrl::StrictMode);
        EXPECT_TRUE(url.isValid()) << key;
        EXPECT_EQ(url.scheme(), u"https"_s) << key;
        // The dot in the suffix lets subdomains through but refuses a longer domain name that
        // merely ends in the same letters.
        EXPECT_TRUE(url.host() == u"example.com"_s || url.host().endsWith(u".example.com"_s))
            << key;
    }
    EXPECT_TRUE(QRegularExpression(u"^[a-z0-9.]+@example\\.com$"_s)
                    .match(strings::about::contactMail())
                    .hasMatch());
}

} // namespace
