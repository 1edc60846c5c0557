/*
 * Runs PlaceholdersResolver from end to end: the automatic pass, which needs no input, and the
 * full resolution, which also takes the values of a fill form. The fixture holds the test world,
 * an inline queue and the resolver built from them; its helpers start a pass, collect the answer
 * from the completion and turn titles into form values. On the inline queue the answer is there
 * when the call returns, while two tests near the end use a stepped queue and the real ones.
 * Others compare the pass with a plain reference or feed it random and very large templates.
 */
#include "PlaceholderTestProviders.h"
#include "ResolverTestSupport.h"

#include "Quillary/Foundation/ImmediateDispatchQueue.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"
#include "Quillary/Placeholders/CalculatedDatePlaceholder.h"
#include "Quillary/Placeholders/HyperlinkResolvedData.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Placeholders/TextOccurrences.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/RichText/TextAttachment.h"
#include "tests/support/EventLoop.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace quillary {
namespace {

using testing::ResolverWorld;
using testing::SpellingPlaceholder;

// Title of an input placeholder to (field id, value).
using FormInput = QMap<QString, std::pair<QString, QString>>;

class PlaceholdersResolverTest : public ::testing::Test
{
protected:
    // The resolver is built before a test fills world.board or world.library, and it still sees
    // what is set there later.
    void SetUp() override { resolver = world.makeResolver(queue); }

    // Runs the automatic pass and returns its text. A missing answer is reported as a failure and
    // replaced by a visible marker, so the caller's comparison still runs.
    QString automatic(const QString &text, bool isRichText = false)
    {
        std::optional<QString> result;
        const std::optional<PlaceholderPattern> regex = resolver->automaticPlaceholdersRegex();
        EXPECT_TRUE(regex.has_value());
        resolver->resolveAutomaticPlaceholders(text, isRichText, *regex,
                                               [&](const QString &text) { result = text; });
        EXPECT_TRUE(result.has_value()) << "the inline queue finishes before returning";
        return result.value_or(QStringLiteral("<no result>"));
    }

    // Builds what the form hands back, finding the value of each decoded input by its title. The
    // entries carry the input's id, which is read from the decoded list, so the list must be the
    // same one that goes to the resolver. An input whose title is not in the map gets no entry at
    // all.
    PlaceholderValues valuesFor(const DecodedPlaceholderInputsList &inputs, const FormInput &form)
    {
        PlaceholderValues values;
        for (const auto &decoded : inputs) {
            // The title is the component after the kind. value(1) gives an empty title when a
            // token has no second component.
            const QString title
                = splitPlaceholderComponents(decoded->encoded, decoded->token).value(1);
            if (form.contains(title)) {
                values.push_back({decoded->id, form[title].first, form[title].second});
            }
        }
        return values;
    }

    // Goes through both halves of a fill: decode the inputs, give them values, then resolve. The
    // inputs are decoded from the plain text even for rich text, while resolve gets the encoded
    // string.
    QString full(const QString &text, const FormInput &form, bool isRichText = false)
    {
        const QString plain = isRichText ? decodeRichText(text)->string() : text;
        const DecodedPlaceholderInputsList inputs = resolver->decodePlaceholderInputs(plain);
        std::optional<QString> result;
        resolver->resolve(text, isRichText, inputs, valuesFor(inputs, form),
                          [&](const QString &text) { result = text; });
        EXPECT_TRUE(result.has_value());
        return result.value_or(QStringLiteral("<no result>"));
    }

    // The resolver is declared last and so destroyed first, while the world and the queue it was
    // built with still exist.
    ResolverWorld world;
    ImmediateDispatchQueue queue;
    std::unique_ptr<PlaceholdersResolver> resolver;
};

TEST_F(PlaceholdersResolverTest, KindSetsAndPatterns)
{
    EXPECT_EQ(resolver->placeholders().size(), 25);
    const PlaceholderPattern all = *resolver->placeholdersRegex();
    const PlaceholderPattern automatic = *resolver->automaticPlaceholdersRegex();
    // The text kind needs input, so it is in the full pattern and missing from the automatic one.
    // Snippets, variable references and key strokes are not found by the full pattern either.
    EXPECT_TRUE(all.contains(QStringLiteral("{@text|Name@}")));
    EXPECT_FALSE(automatic.contains(QStringLiteral("{@text|Name@}")));
    EXPECT_FALSE(all.contains(QStringLiteral("{@snippet|id@}")));
    EXPECT_FALSE(all.contains(QStringLiteral("{@variable-reference|a|b@}")));
    EXPECT_TRUE(automatic.contains(QStringLiteral("{@CLIPBOARD@}")));
    EXPECT_FALSE(all.contains(QStringLiteral("{@key|↩@}")));

    // Without kinds there is nothing to search for, so both patterns are absent and decoding gives
    // an empty list.
    PlaceholdersResolver empty({}, {}, queue);
    EXPECT_FALSE(empty.placeholdersRegex());
    EXPECT_FALSE(empty.automaticPlaceholdersRegex());
    EXPECT_TRUE(empty.decodePlaceholderInputs(QStringLiteral("{@text|a@}")).empty());
}

TEST_F(PlaceholdersResolverTest, DecodesIdenticalTokensOnce)
{
    // A snippet's content is decoded as part of the text that names it, so the token inside s1
    // becomes an input of its own.
    world.library = {{QStringLiteral("s1"),
                      QStringLiteral("Inner"),
                      {QStringLiteral("{@text|Inner@}"), QStringLiteral("{@text|Inner@}"), false}}};
    const auto inputs = resolver->decodePlaceholderInputs(
        QStringLiteral("{@text|Name@} {@clipboard@} {@text|Name@} {@text|Name|x@} {@snippet|s1@}"));
    // Five tokens give three inputs: the clipboard needs none, the second Name is identical to the
    // first, and Name|x counts separately because the whole token is compared, not the title.
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0]->encoded, QStringLiteral("{@text|Name@}"));
    EXPECT_EQ(inputs[1]->encoded, QStringLiteral("{@text|Name|x@}"));
    EXPECT_EQ(inputs[2]->encoded, QStringLiteral("{@text|Inner@}"));
    EXPECT_EQ(inputs[0]->token, QStringLiteral("text"));
    EXPECT_NE(inputs[0]->id, inputs[1]->id);
    EXPECT_TRUE(resolver->decodePlaceholderInputs(QStringLiteral("plain text")).empty());
}

TEST_F(PlaceholdersResolverTest, ConditionAndTextValues)
{
    const QString sizes = QStringLiteral("{@selectable|Size|S;M;L@}");
    const QString letters = QStringLiteral("{@multiselect|Letters| a;b;c @}");
    struct Case
    {
        QString input;
        QString encoded;
        PlaceholderType type;
        QString condition;
        std::optional<QString> text;
    };
    // Condition values count positions from 1: M is the second of S;M;L and gives 2. A multiselect
    // hands in indexes from 0, so "0,2" gives "1,3" and the texts "a,c", without the spaces around
    // the options. Index 5 still becomes 6 but has no text, and parts that are not numbers drop
    // out, so "0,,x,1" gives "1,2". XL is not in the list and has no position, yet it stays as
    // text. The text kind has no separate resolved value.
    const Case cases[] = {
        {"M", sizes, PlaceholderType::selectableValue, "2", "M"},
        {"XL", sizes, PlaceholderType::selectableValue, "", "XL"},
        {"0,2", letters, PlaceholderType::multiselect, "1,3", "a,c"},
        {"5", letters, PlaceholderType::multiselect, "6", ""},
        {"0,,x,1", letters, PlaceholderType::multiselect, "1,2", "a,b"},
        {"hello", "{@text|Name@}", PlaceholderType::textVariable, "hello", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolver->conditionValue(c.input, c.encoded, c.type), c.condition)
            << c.input.toStdString();
        EXPECT_EQ(resolver->resolvedValue(c.input, c.encoded, c.type), c.text)
            << c.input.toStdString();
    }
}

TEST_F(PlaceholdersResolverTest, AutomaticPassResolvesInTextOrderAndDefuses)
{
    // The clipboard itself holds a token. Its brace and @ come out separated by a space, so the
    // pass does not take pasted text for a token of the template.
    world.board.setString(QStringLiteral("clip {@note@}"));
    struct Case
    {
        QString text;
        QString expected;
    };
    // Unknown kinds, unclosed tokens and kinds that wait for input stay as written. The condition
    // names a Size that nothing defines, so the else branch is kept. In the last case the inner
    // note writes nothing, the rest closes up to {@note@}, and that goes as well.
    const Case cases[] = {
        {"", ""},
        {"no tokens at all", "no tokens at all"},
        {"a {@clipboard@} b {@note|hidden@}c", "a clip { @note@} b c"},
        {"{@unknown-kind@} {@text|Name@}", "{@unknown-kind@} {@text|Name@}"},
        {"{@ai|TextField|Summarise@}", "{@ai|TextField|Summarise@}"},
        {"x {@selected-text@}", "x the selection"},
        {"{@clipboard", "{@clipboard"},
        {"{@if|Size == 2@}big{@else@}small{@endif@}", "small"},
        // A value that completes a token with the text around it: the new token is resolved too.
        {"{@{@note@}note@}!", "!"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(automatic(c.text), c.expected) << c.text.toStdString();
    }
}

// Without the fill form there is nothing to resolve a kind that needs input from; a hyperlink
// came out defused ("{ @hyperlink|X@}") and counted, unlike a text token.
TEST_F(PlaceholdersResolverTest, KindsThatNeedInputStayAsWrittenAndAreNotCounted)
{
    // Usage is reported through the shared analytics object, so a recording one is put in its
    // place for this test.
    auto sdk = std::make_shared<platform::RecordingAnalytics>();
    platform::Analytics::setShared(sdk);
    struct Case
    {
        QString text;
        QString expected;
        int counted;
    };
    // The count covers resolved tokens alone: in the row with two hyperlinks around a note, only
    // the note counts.
    const Case cases[] = {
        {"{@hyperlink|X@}", "{@hyperlink|X@}", 0},
        {"{@HYPERLINK|X@}", "{@HYPERLINK|X@}", 0},
        {"{@text|Name@}", "{@text|Name@}", 0},
        {"{@ai|TextField|Summarise@}", "{@ai|TextField|Summarise@}", 0},
        {"a {@hyperlink|Site@}{@note@}b {@hyperlink|Site@}",
         "a {@hyperlink|Site@}b {@hyperlink|Site@}", 1},
        // A value that completes a hyperlink token with the text after it: kept as well.
        {"{@{@note@}hyperlink|X@}!", "{@hyperlink|X@}!", 1},
    };
    for (const Case &c : cases) {
        sdk->clear();
        EXPECT_EQ(automatic(c.text), c.expected) << c.text.toStdString();
        const auto events = sdk->events();
        // A pass that resolved nothing sends no event at all, rather than one with a count of 0.
        if (c.counted == 0) {
            EXPECT_TRUE(events.empty()) << c.text.toStdString();
        } else {
            ASSERT_EQ(events.size(), 1u) << c.text.toStdString();
            EXPECT_EQ(events[0].parameters->value(QStringLiteral("count")).toInt(), c.counted);
        }
    }

    // In rich text the token keeps its characters' attributes.
    platform::TextAttributes bold;
    bold.bold = true;
    // The attributes change inside the token: "{@hyper" takes offsets 0 to 6, so offset 0 is plain
    // and offset 8 is bold.
    platform::AttributedString styled(QStringLiteral("{@hyper"));
    styled.append(QStringLiteral("link|X@}"), bold);
    const std::optional<platform::AttributedString> decoded
        = decodeRichText(automatic(*encodeRichText(styled), true));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->string(), QStringLiteral("{@hyperlink|X@}"));
    EXPECT_FALSE(decoded->attributes(0).bold);
    EXPECT_TRUE(decoded->attributes(8).bold);
    // The shared object outlives this test, so the recorder is detached for the tests after it.
    platform::Analytics::setShared(nullptr);
}

// Every calculated date built its ICU formatter and looked its language up among all language
// names anew, about 2.4 ms a token. Within one expansion each pattern and language is built once.
TEST_F(PlaceholdersResolverTest, CalculatedDatesBuildOneFormatterPerPatternAndLanguage)
{
    // Counts the calls and leaves the answers to the base class. The counters are mutable because
    // the overridden methods are const.
    class CountingLanguages : public testing::FixedLanguagesProvider
    {
    public:
        platform::Locale locale(const QString &languageName) const override
        {
            ++lookUps;
            return FixedLanguagesProvider::locale(languageName);
        }
        QStringList allLanguageNames() const override
        {
            ++listings;
            return FixedLanguagesProvider::allLanguageNames();
        }
        mutable int lookUps = 0;
        mutable int listings = 0;
    };
    auto languages = std::make_shared<CountingLanguages>();
    // With 26 December as the fixed day, one month later is January and two days later is the
    // 28th.
    auto date = std::make_shared<CalculatedDatePlaceholder>(
        testing::fixedDate(QDateTime(QDate(2026, 12, 26), QTime(12, 0))), languages);
    PlaceholdersResolver counting({}, {{date->token(), date}}, queue);
    QString text;
    QString expected;
    // Odd rounds add a French month name, even ones a German day. For an even i, i % 4 is 0 or 2,
    // so the days alternate between 26.12. and 28.12.
    for (int i = 0; i < 300; ++i) {
        text += i % 2 ? QStringLiteral("{@calculated-date|+1m|MMMM|French@} ")
                      : QStringLiteral("{@calculated-date|%1d|d.M.|German@} ").arg(i % 4);
        expected += i % 2 ? QStringLiteral("janvier ") : QStringLiteral("%1.12. ").arg(26 + i % 4);
    }
    // This adds a third pair: German again, but with another pattern.
    text += QStringLiteral("{@calculated-date|0|MMMM|German@}");
    expected += QStringLiteral("Dezember");
    for (int expansion = 1; expansion <= 2; ++expansion) {
        std::optional<QString> result;
        counting.resolveAutomaticPlaceholders(text, false, *counting.automaticPlaceholdersRegex(),
                                              [&](const QString &value) { result = value; });
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, expected);
        // The 301 tokens use three pairs of pattern and language, so the first expansion makes 3
        // look-ups and the second brings the total to 6.
        EXPECT_EQ(languages->lookUps, 3 * expansion) << "each expansion builds its own";
        EXPECT_EQ(languages->listings, 0) << "reading a token needs no list of languages";
    }
}

TEST_F(PlaceholdersResolverTest, ClipboardImageWithoutText)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    platform::PasteboardItem item;
    item.set(platform::TextAttachment::pngType, png);
    world.board.setItem(item);

    // In plain text the image is written as base64, and "iVBOR" is how the fixed signature of a
    // PNG file begins in it. The upper-case variant works on text, which the clipboard lacks, so
    // it writes the marker instead.
    const QString plain = automatic(QStringLiteral("[{@clipboard@}] {@clipboard|upperCase@}"));
    EXPECT_TRUE(plain.startsWith(QStringLiteral("[iVBOR"))) << plain.toStdString();
    EXPECT_TRUE(plain.endsWith(QStringLiteral("] #NO TEXT IN CLIPBOARD#")));

    const QString rich
        = automatic(*encodeRichText(platform::AttributedString("[{@clipboard@}]")), true);
    const std::optional<platform::AttributedString> decoded = decodeRichText(rich);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->attachments().size(), 1u);
    // U+FFFC is the character that holds an attachment's place in the string.
    EXPECT_EQ(decoded->string(), QStringLiteral("[") + QChar(0xFFFC) + QStringLiteral("]"));
}

// The pass searches each stretch of text once; this compares it with searching the whole text
// again after every replacement, on texts made to put token starts next to values.
TEST_F(PlaceholdersResolverTest, SweepEqualsSearchingFromTheStartEachTime)
{
    auto v = std::make_shared<SpellingPlaceholder>(QStringLiteral("v"));
    auto w = std::make_shared<SpellingPlaceholder>(QStringLiteral("wide"));
    PlaceholdersResolver spelling({}, {{v->token(), v}, {w->token(), w}}, queue);
    const PlaceholderPattern regex = *spelling.automaticPlaceholdersRegex();

    // Plain ICU searching, without the line skipping of PlaceholderPattern.
    auto reference = [&](QString text) {
        // The slow but plain way: replace the first match, then search again from the start until
        // none is left. The guard ends the loop should values keep producing new tokens.
        for (int guard = 0; guard < 10000; ++guard) {
            const std::optional<platform::RegexMatch> match = regex.regex().firstMatch(text);
            if (!match) {
                break;
            }
            // The first kind in the dictionary's order that claims the token, as the pass does.
            QString value = QStringLiteral("#ERROR#");
            for (const auto &kind : {v, w}) {
                if (kind->matches(match->captured())) {
                    kind->resolve(match->captured(),
                                  [&](const QString &answer) { value = answer; });
                    break;
                }
            }
            // Values are defused here as in the pass. A token start inside a value is thus not
            // found by the next search, while one that a value forms with the text around it is.
            text.replace(match->range().start, match->range().length, defusedValue(value));
        }
        return text;
    };

    // Half tokens, single braces and parts of kind names make it likely that a value and its
    // surroundings join into a new token.
    const QStringList pieces {"{@", "{", "@", "}", "@}", "v|", "wide|", "wi", "de",   "v",      "|",
                              "a",  "L", "A", "C", "N",  " ",  "LA",    "AC", "{@v|", "{@wide|"};
    QRandomGenerator random(20261231);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int count = 1 + int(random.bounded(30));
        for (int i = 0; i < count; ++i) {
            text += pieces.at(int(random.bounded(qsizetype(pieces.size()))));
        }
        std::optional<QString> swept;
        spelling.resolveAutomaticPlaceholders(text, false, regex,
                                              [&](const QString &result) { swept = result; });
        ASSERT_TRUE(swept);
        const QString expected = reference(text);
        ASSERT_EQ(swept->toStdString(), expected.toStdString()) << text.toStdString();

        if (round % 10 == 0) {
            // The same in rich text, with the attributes changing every few characters.
            platform::AttributedString styled;
            // Runs of three characters alternate between plain and bold. Even a short token such
            // as {@v|@} has six characters and so crosses a change of attributes.
            for (qsizetype at = 0; at < text.size(); at += 3) {
                platform::TextAttributes attributes;
                attributes.bold = (at / 3) % 2 == 1;
                styled.append(text.mid(at, 3), attributes);
            }
            std::optional<QString> rich;
            spelling.resolveAutomaticPlaceholders(*encodeRichText(styled), true, regex,
                                                  [&](const QString &result) { rich = result; });
            ASSERT_TRUE(rich);
            ASSERT_EQ(decodeRichText(*rich)->string().toStdString(), expected.toStdString())
                << text.toStdString();
        }
    }
}

TEST_F(PlaceholdersResolverTest, FullResolutionMixesKinds)
{
    world.board.setString(QStringLiteral("CLIP"));
    world.library
        = {{QStringLiteral("sig"),
            QStringLiteral("Signature"),
            {QStringLiteral("-- {@text|Sender@}"), QStringLiteral("-- {@text|Sender@}"), false}}};
    // M is the second size, so Size == 2 keeps Medium. The value for Name holds a clipboard token
    // that must stay text: it comes out defused at each use, also where the reference turns it to
    // upper case. The reference finds Name although it is written in lower case, and the Sender
    // input comes out of the snippet.
    const QString text
        = QStringLiteral("Hi {@text|Name@}, size {@selectable|Size|S;M;L@}."
                         "{@if|Size == 2@} Medium!{@else@} Other.{@endif@}"
                         " Again {@variable-reference|name|upper case@}. {@multiselect|Pick|a;b;c@}"
                         " {@clipboard@} {@snippet|sig@} {@text|Name@}");
    const QString result = full(text,
                                {{"Name", {"value", "Ann {@clipboard@}"}},
                                 {"Size", {"selectedValue", "M"}},
                                 {"Pick", {"selectedValues", "0,2"}},
                                 {"Sender", {"value", "Bob"}}});
    EXPECT_EQ(result,
              QStringLiteral("Hi Ann { @clipboard@}, size M. Medium! Again ANN { "
                             "@CLIPBOARD@}. a, c CLIP -- Bob Ann { @clipboard@}"))
        << result.toStdString();
}

TEST_F(PlaceholdersResolverTest, InputsInRemovedBranchesAreNotResolved)
{
    auto dictionary = resolver->placeholders();
    // The spy wraps the real text kind, so its calls can be counted while the written result stays
    // the same.
    auto spy = std::make_shared<testing::CountingPlaceholder>(dictionary.value("text"));
    dictionary.insert(QStringLiteral("text"), spy);
    resolver->setPlaceholders(dictionary);
    // M is position 2, so Size == 1 fails and Big goes with its block, although the form has a
    // value for it.
    const QString result = full(
        QStringLiteral("{@selectable|Size|S;M@}{@if|Size == 1@}{@text|Big@}{@endif@}{@text|Kept@}"),
        {{"Size", {"selectedValue", "M"}}, {"Big", {"value", "big"}}, {"Kept", {"value", "kept"}}});
    EXPECT_EQ(result, QStringLiteral("Mkept"));
    EXPECT_EQ(spy->calls, 1) << "only the token outside the dropped branch";
}

// The form decides which inputs are hidden from every value it hands back, hidden ones included;
// the final blocks used to see only the resolved inputs and could keep a branch whose inputs were
// never resolved: "person ({@text|Note@})".
TEST_F(PlaceholdersResolverTest, HiddenInputsDecideTheFinalBlocksToo)
{
    const QString text = QStringLiteral(
        "{@selectable|Kind|person;company@}{@if|Kind == 2@}{@selectable|Size|small;big|big@}"
        "{@endif@}{@if|Size == big@}Large{@else@} ({@text|Note@}){@endif@}");
    // Person is position 1, so the block holding the Size token is dropped, yet the value big from
    // the form still decides the last block.
    EXPECT_EQ(full(text,
                   {{"Kind", {"selectedValue", "person"}},
                    {"Size", {"selectedValue", "big"}},
                    {"Note", {"value", "n"}}}),
              QStringLiteral("personLarge"));
    // Company is position 2 and keeps the Size token. Its value small is not big, so the else
    // branch is written with its Note.
    EXPECT_EQ(full(text,
                   {{"Kind", {"selectedValue", "company"}},
                    {"Size", {"selectedValue", "small"}},
                    {"Note", {"value", "n"}}}),
              QStringLiteral("companysmall (n)"));
}

// Random templates of input tokens inside nested blocks whose conditions name other inputs, with
// a value for every input as the form hands them back: whatever the form hid and kept, no input
// token is left in the text.
TEST_F(PlaceholdersResolverTest, NoInputTokenSurvivesAFullResolution)
{
    // With only four titles, a condition often names an input of the same template, and different
    // kinds often share a title.
    const QStringList titles {"A", "B", "C", "D"};
    QRandomGenerator random(4848);
    auto pick = [&](const QStringList &list) {
        return list.at(int(random.bounded(qsizetype(list.size()))));
    };
    auto inputToken = [&]() -> QString {
        const QString title = pick(titles);
        // Of the two selectable forms, the second has y as its default, so a blank choice means
        // something different for each.
        switch (random.bounded(4)) {
        case 0:
            return QStringLiteral("{@selectable|%1|x;y;z@}").arg(title);
        case 1:
            return QStringLiteral("{@selectable|%1|x;y|y@}").arg(title);
        case 2:
            return QStringLiteral("{@multiselect|%1|x;y;z@}").arg(title);
        default:
            return QStringLiteral("{@text|%1@}").arg(title);
        }
    };
    auto condition = [&]() {
        static const QStringList comparisons {"== 1", "== 2", "!= 1", "== x", "== y", "!= y"};
        QString text = pick(titles) + QLatin1Char(' ') + pick(comparisons);
        if (random.bounded(3) == 0) {
            text += QStringLiteral(" OR ") + pick(titles) + QLatin1Char(' ') + pick(comparisons);
        }
        return text;
    };
    // Builds parts that are either an input token or a block with random elseif and else branches.
    // Blocks start only at depths 0 to 2, which ends the recursion. A std::function is used
    // because a lambda held in auto cannot call itself by name.
    std::function<QString(int)> body = [&](int depth) {
        QString text;
        const int parts = 1 + int(random.bounded(3));
        for (int i = 0; i < parts; ++i) {
            if (depth < 3 && random.bounded(2) == 0) {
                text += QStringLiteral("{@if|%1@}").arg(condition()) + body(depth + 1);
                if (random.bounded(2) == 0) {
                    text += QStringLiteral("{@elseif|%1@}").arg(condition()) + body(depth + 1);
                }
                if (random.bounded(2) == 0) {
                    text += QStringLiteral("{@else@}") + body(depth + 1);
                }
                text += QStringLiteral("{@endif@}");
            } else {
                text += inputToken() + QLatin1Char(' ');
            }
        }
        return text;
    };
    // Built from the resolver's own list of input kinds, so a kind added there is searched for
    // here too.
    const std::optional<PlaceholderPattern> inputs
        = placeholderRegex(PlaceholdersResolver::inputKinds());
    ASSERT_TRUE(inputs);
    for (int round = 0; round < 300; ++round) {
        const QString text = body(0);
        const DecodedPlaceholderInputsList decoded = resolver->decodePlaceholderInputs(text);
        PlaceholderValues values;
        for (const auto &input : decoded) {
            static const QStringList choices {"x", "y", "z", "(empty)", ""};
            static const QStringList indexes {"0", "1", "0,2", ""};
            const QString fieldId = input->inputs.front().fieldId;
            // The value fits the kind: indexes for a multiselect, a title for a text, and for a
            // selectable an option, the "(empty)" entry or nothing. The option z is missing from
            // the list x;y, which covers a choice outside the list.
            const QString value = input->token == QLatin1String("multiselect") ? pick(indexes)
                : input->token == QLatin1String("text")                        ? pick(titles)
                                                                               : pick(choices);
            values.push_back({input->id, fieldId, value});
        }
        std::optional<QString> result;
        resolver->resolve(text, false, decoded, values,
                          [&](const QString &finished) { result = finished; });
        ASSERT_TRUE(result);
        ASSERT_FALSE(inputs->contains(*result))
            << text.toStdString() << "\n gave " << result->toStdString();
    }
}

// Picking the list's "(empty)" entry gives the token's default; the variable and the conditions
// used to see "(empty)", the list's internal entry.
TEST_F(PlaceholdersResolverTest, TheEmptyChoiceMeansTheDefaultEverywhere)
{
    const QString text = QStringLiteral(
        "{@selectable|Size|S;M|M@} {@variable-reference|Size|@}"
        "{@if|Size == 2@} second{@endif@}{@if|Size-string-value == M@} named{@endif@}");
    // The default M is position 2 and its text is M, so both blocks stay. A choice of spaces acts
    // the same way, while S is position 1 and drops both.
    EXPECT_EQ(full(text, {{"Size", {"selectedValue", "(empty)"}}}),
              QStringLiteral("M M second named"));
    EXPECT_EQ(full(text, {{"Size", {"selectedValue", "  "}}}), QStringLiteral("M M second named"));
    EXPECT_EQ(full(text, {{"Size", {"selectedValue", "S"}}}), QStringLiteral("S S"));

    const auto decoded = resolver->decodePlaceholderInputs(text);
    // A selectable gives two condition values: its position under the title, and its text under
    // the title followed by "-string-value".
    const ConditionValues values = resolver->formValues(
        decoded, valuesFor(decoded, {{"Size", {"selectedValue", "(empty)"}}}));
    EXPECT_EQ(values.value(QStringLiteral("Size")), QStringLiteral("2"));
    EXPECT_EQ(values.value(QStringLiteral("Size-string-value")), QStringLiteral("M"));

    // Without a default the choice is empty, for the hidden kind as well.
    const QString hidden
        = QStringLiteral("{@selectable|Kind|a;b||YES@}[{@variable-reference|Kind|@}]");
    // The hidden token writes nothing itself, and a reference to an empty value writes the marker.
    EXPECT_EQ(full(hidden, {{"Kind", {"selectedValue", "(empty)"}}}),
              QStringLiteral("[#MISSING VARIABLE#]"));
    const auto kinds = resolver->decodePlaceholderInputs(hidden);
    EXPECT_EQ(
        resolver->formValues(kinds, valuesFor(kinds, {{"Kind", {"selectedValue", "(empty)"}}}))
            .value(QStringLiteral("Kind-string-value"), QStringLiteral("<none>")),
        QString());
}

// A date is compared as it is written, both while deciding which inputs are visible and when the
// blocks are applied: an input inside a branch on a date is resolved when the branch stays.
TEST_F(PlaceholdersResolverTest, DateConditionsUseTheFormattedDate)
{
    const QString text
        = QStringLiteral("{@date|Day|yyyy@}{@if|Day == 2026@} in {@text|Place@}{@endif@}");
    // The form hands back the full day, and the token's pattern yyyy turns it into 2026. Comparing
    // the unformatted day would drop the block and Oslo with it.
    const FormInput form {{"Day", {"date", "2026-03-04"}}, {"Place", {"value", "Oslo"}}};
    EXPECT_EQ(full(text, form), QStringLiteral("2026 in Oslo"));

    const auto inputs = resolver->decodePlaceholderInputs(text);
    const ConditionValues values = resolver->formValues(inputs, valuesFor(inputs, form));
    EXPECT_EQ(values.value(QStringLiteral("Day")), QStringLiteral("2026"));
    EXPECT_EQ(values.value(QStringLiteral("Place")), QStringLiteral("Oslo"));
}

TEST_F(PlaceholdersResolverTest, RichTextKeepsAttributesAndLinks)
{
    platform::TextAttributes bold;
    bold.bold = true;
    platform::AttributedString styled(QStringLiteral("Dear "));
    styled.append(QStringLiteral("{@text|Name@}"), bold);
    styled.append(QStringLiteral(" see {@hyperlink|Site@} on {@note@}{@clipboard@}."));
    world.board.setString(QStringLiteral("paste"));

    const QString result
        = full(*encodeRichText(styled),
               {{"Name", {"value", "Ann"}}, {"Site", {"url", "example.org"}}}, true);
    const std::optional<platform::AttributedString> decoded = decodeRichText(result);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->string(), QStringLiteral("Dear Ann see Site on paste."));
    // In the result, offset 5 is the A of Ann and 4 the space before it, 13 is the S of Site and
    // 18 the o of "on". The bold of the token passes to its value without spreading, and the link
    // ends with the title.
    EXPECT_TRUE(decoded->attributes(5).bold);
    EXPECT_FALSE(decoded->attributes(4).bold);
    EXPECT_EQ(decoded->attributes(13).link, QStringLiteral("https://example.org"));
    EXPECT_FALSE(decoded->attributes(18).link);

    const QString plain = full(QStringLiteral("{@hyperlink|Site@}"), {{"Site", {"url", "a.b"}}});
    EXPECT_EQ(plain, QStringLiteral("https://a.b"));
}

TEST_F(PlaceholdersResolverTest, RichTextWithoutTokensComesBackReEncoded)
{
    // There is nothing to replace, but the answer must still decode as rich text.
    const QString stored = *encodeRichText(platform::AttributedString("plain words"));
    EXPECT_EQ(decodeRichText(automatic(stored, true))->string(), QStringLiteral("plain words"));
}

TEST_F(PlaceholdersResolverTest, UpdatesTemplateAfterUse)
{
    // The first number moves on to 2 and the second stays. A template with nothing to advance
    // gives no text, which tells the caller that there is nothing to store.
    EXPECT_EQ(resolver->updateTemplateAfterUse(QStringLiteral("n={@auto-inc-number|1|1@}"), false),
              QStringLiteral("n={@auto-inc-number|2|1@}"));
    EXPECT_FALSE(resolver->updateTemplateAfterUse(QStringLiteral("{@text|a@}"), false));
}

TEST_F(PlaceholdersResolverTest, HostileTemplatesEndWithMarkers)
{
    world.board.setString(QStringLiteral("c"));
    QString many;
    // On the inline queue, 100,000 tokens would nest as many calls if each completion started the
    // next token directly, so this also tests the depth of the stack.
    for (int i = 0; i < 100000; ++i) {
        many += QStringLiteral("{@clipboard@}");
    }
    EXPECT_EQ(automatic(many), QString(100000, QLatin1Char('c')));

    QString unclosed;
    // No start is closed, so the text holds no token and comes back unchanged. Searching from each
    // start to the end would make the time grow with the square of the length.
    for (int i = 0; i < 20000; ++i) {
        unclosed += QStringLiteral("{@clipboard|");
    }
    EXPECT_EQ(automatic(unclosed), unclosed);

    QString nestedSeams;
    // At first only the innermost {@note@} is complete. Removing it joins the next "{@" to the
    // next "note@}", so 50,000 tokens appear one after another until nothing is left.
    for (int i = 0; i < 50000; ++i) {
        nestedSeams += QStringLiteral("{@");
    }
    nestedSeams += QStringLiteral("note@}");
    for (int i = 1; i < 50000; ++i) {
        nestedSeams += QStringLiteral("note@}");
    }
    EXPECT_EQ(automatic(nestedSeams), QString());

    QString blocks;
    // The form is empty, so the text tokens write nothing, and with the opening markers gone as
    // well only the x remains.
    for (int i = 0; i < 5000; ++i) {
        blocks += QStringLiteral("{@if|a == 1@}{@text|T%1@}").arg(i);
    }
    blocks += QStringLiteral("x");
    EXPECT_EQ(full(blocks, {}), QStringLiteral("x"))
        << "unclosed blocks are no blocks; their markers write nothing";

    QString inputs;
    FormInput form;
    // Every input is resolved on the main queue one by one, so fewer of them keep the test quick.
    for (int i = 0; i < 20000; ++i) {
        inputs += QStringLiteral("{@text|T%1@}").arg(i);
    }
    // Every thousandth input gets a value, 20 in all. The others write nothing, so the twenty v
    // are followed directly by the # that begins what the ai token writes.
    for (int i = 0; i < 20000; i += 1000) {
        form.insert(QStringLiteral("T%1").arg(i), {"value", "v"});
    }
    const QString filled = full(inputs + QStringLiteral("{@ai|None|x@}"), form);
    EXPECT_TRUE(filled.startsWith(QString(20, QLatin1Char('v')) + QLatin1Char('#')))
        << filled.left(200).toStdString();
}

TEST_F(PlaceholdersResolverTest, ManualQueueWorksStepByStep)
{
    ManualDispatchQueue manual;
    const auto stepped = world.makeResolver(manual);
    world.board.setString(QStringLiteral("c"));
    std::optional<QString> result;
    stepped->resolveAutomaticPlaceholders(QStringLiteral("{@clipboard@}!"), false,
                                          *stepped->automaticPlaceholdersRegex(),
                                          [&](const QString &text) { result = text; });
    EXPECT_FALSE(result) << "nothing runs before the queue does";
    // Running the pending work may queue the next step, so it is repeated until the answer is
    // there. The limit of 100 rounds turns a pass that does not finish into a failure instead of a
    // hang.
    for (int i = 0; i < 100 && !result; ++i) {
        manual.runPending();
    }
    EXPECT_EQ(result, QStringLiteral("c!"));
}

// On the real queues the text work runs on a worker and every placeholder on the main thread,
// started from the main thread and from a block of the main queue alike, without a deadlock.
TEST_F(PlaceholdersResolverTest, RealQueuesNeverBlockTheMainThread)
{
    auto spy = std::make_shared<SpellingPlaceholder>(QStringLiteral("v"));
    PlaceholdersResolver real({}, {{spy->token(), spy}}, SystemDispatchQueue::mainQueue());
    QStringList results;
    auto start = [&] {
        real.resolveAutomaticPlaceholders(QStringLiteral("{@v|a@}{@v|b@}"), false,
                                          *real.automaticPlaceholdersRegex(),
                                          [&](const QString &text) {
                                              EXPECT_TRUE(isMainThread());
                                              results.append(text);
                                          });
    };
    start();
    EXPECT_TRUE(results.isEmpty()) << "returns before the work is done";
    SystemDispatchQueue::mainQueue().async(start);
    // Waiting this way lets the main thread go on running its blocks. A plain blocking wait would
    // hold up the very completions it waits for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, QStringList({"ab", "ab"}));
    // Each of the two passes has two tokens, and all four are answered on the main thread.
    EXPECT_EQ(spy->calls, 4);
    EXPECT_EQ(spy->callsOnMainThread, 4);

    auto text = std::make_shared<SpellingPlaceholder>(QStringLiteral("text"));
    // Adds a double under the token "text" that has no input fields. Its token therefore stays as
    // written in the full resolution, while the v token beside it is still resolved.
    real.setPlaceholders({{spy->token(), spy}, {text->token(), text}});
    const auto inputs = real.decodePlaceholderInputs(QStringLiteral("{@text|x@}"));
    std::optional<QString> filled;
    real.resolve(QStringLiteral("{@text|x@} {@v|y@}"), false, inputs, {},
                 [&](const QString &result) { filled = result; });
    // The full resolution, too, returns before its work is done.
    EXPECT_FALSE(filled);
    ASSERT_TRUE(testsupport::waitUntil([&] { return filled.has_value(); }));
    EXPECT_EQ(*filled, QStringLiteral("{@text|x@} y")) << "a kind without input fields";
}

} // namespace
} // namespace quillary
