/*
 * Pins down how an auto-incrementing counter token behaves from insertion to the rewriting of its
 * template. A token holds the current number and a step: resolving or titling it yields the
 * number, and updatedTemplateAfterUse separately returns the template with the number moved on by
 * the step. The other tests cover the limits of signed 64-bit numbers, form validation with its
 * defaults, and rich text templates, whose formatting and images have to survive the rewrite.
 */
#include "Quillary/Placeholders/AutoIncNumberPlaceholder.h"
#include "Quillary/Placeholders/RichTextEncoding.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/RichText/Base64.h"

#include "PlaceholderLogCapture.h"
#include "PlaceholderTestProviders.h"

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

const QStringList fieldIds {QStringLiteral("initialValue"), QStringLiteral("step")};

// Resolves without form input and checks that the completion ran exactly once. The check is an
// EXPECT, so a wrong count is reported while the caller still compares the value.
QString resolved(const AutoIncNumberPlaceholder &placeholder, const QString &encoded)
{
    const Resolution resolution = resolveOnce(placeholder, encoded, std::nullopt);
    EXPECT_EQ(resolution.completions, 1);
    return resolution.value;
}

} // namespace

TEST(AutoIncNumberPlaceholderTest, InsertsAndAdvances)
{
    AutoIncNumberPlaceholder placeholder;
    struct Case
    {
        QString token;
        QString inserted;
        QString after;
    };
    // The 007 row shows both sides: the inserted text is trimmed but keeps its zeros, while the
    // rewritten token holds the parsed numbers, 7 + 2 = 9 and a step without its plus sign, under
    // the lower-case name. 9223372036854775808 is one past the signed 64-bit maximum and so
    // unreadable; its negative is exactly the minimum and still advances.
    const std::vector<Case> cases = {
        {"{@auto-inc-number|1|1@}", "1", "{@auto-inc-number|2|1@}"},
        {"{@auto-inc-number|10|-3@}", "10", "{@auto-inc-number|7|-3@}"},
        {"{@auto-inc-number|1|-3@}", "1", "{@auto-inc-number|-2|-3@}"},
        {"{@auto-inc-number|4|0@}", "4", "{@auto-inc-number|4|0@}"},
        {"{@AUTO-INC-NUMBER| 007 |+2@}", "007", "{@auto-inc-number|9|2@}"},
        // Unreadable or incomplete counters insert as written and never change.
        {"{@auto-inc-number@}", "#ERROR#", "{@auto-inc-number@}"},
        {"{@auto-inc-number|5@}", "5", "{@auto-inc-number|5@}"},
        {"{@auto-inc-number|abc|1@}", "abc", "{@auto-inc-number|abc|1@}"},
        {"{@auto-inc-number|1|1|1@}", "#ERROR#", "{@auto-inc-number|1|1|1@}"},
        {"{@auto-inc-number|9223372036854775808|1@}", "9223372036854775808",
         "{@auto-inc-number|9223372036854775808|1@}"},
        {"{@auto-inc-number|-9223372036854775808|1@}", "-9223372036854775808",
         "{@auto-inc-number|-9223372036854775807|1@}"},
        {"{@auto-inc-number|1 000|1@}", "1 000", "{@auto-inc-number|1 000|1@}"},
        {"{@auto-inc-numberx|1|1@}", "#ERROR#", "{@auto-inc-numberx|1|1@}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        EXPECT_EQ(resolved(placeholder, c.token), c.inserted);
        EXPECT_EQ(placeholder.title(c.token), c.inserted);
        // Even an unchanged token gives back the template text here, not nullopt.
        EXPECT_EQ(placeholder.updatedTemplateAfterUse(c.token, false), c.after);
    }
}

TEST(AutoIncNumberPlaceholderTest, SeveralCountersAdvanceIndependently)
{
    AutoIncNumberPlaceholder placeholder;
    // The first and third tokens are textually equal, yet each moves a single step, from 1 to 2.
    EXPECT_EQ(placeholder.updatedTemplateAfterUse(
                  "No. {@auto-inc-number|1|1@} / {@auto-inc-number|50|10@} / "
                  "{@auto-inc-number|1|1@}",
                  false),
              QStringLiteral("No. {@auto-inc-number|2|1@} / {@auto-inc-number|60|10@} / "
                             "{@auto-inc-number|2|1@}"));
    // A template without a counter gives nullopt, as opposed to an equal copy of the text.
    EXPECT_EQ(placeholder.updatedTemplateAfterUse("Hello {@text|Name@}", false), std::nullopt);
}

TEST(AutoIncNumberPlaceholderTest, OverflowLeavesTheTokenAndLogs)
{
    AutoIncNumberPlaceholder placeholder;
    // The capture has to exist before the calls below, since it counts the messages they log.
    const PlaceholderLogCapture log;
    // The first token holds the signed 64-bit maximum, so adding 1 overflows. The second is one
    // above the minimum, so a step of -2 lands one below it.
    const QString highest = QStringLiteral("{@auto-inc-number|9223372036854775807|1@}");
    const QString lowest = QStringLiteral("{@auto-inc-number|-9223372036854775807|-2@}");
    EXPECT_EQ(placeholder.updatedTemplateAfterUse(highest + " " + lowest, false),
              highest + " " + lowest);
    EXPECT_EQ(log.count("Auto-incrementing number would leave", AppLogger::LogLevel::warning), 2);
    // One below the maximum plus 1 reaches the maximum exactly, which is in range and gets
    // written.
    EXPECT_EQ(
        placeholder.updatedTemplateAfterUse("{@auto-inc-number|9223372036854775806|1@}", false),
        QStringLiteral("{@auto-inc-number|9223372036854775807|1@}"));
}

TEST(AutoIncNumberPlaceholderTest, ValidatesNumbers)
{
    AutoIncNumberPlaceholder placeholder;
    namespace s = LocalizedStrings::placeholder::autoIncrementingNumber::params;
    struct Case
    {
        QString initialValue;
        QString step;
        std::optional<QString> message;
    };
    const std::vector<Case> cases = {
        {"1", "1", std::nullopt},
        {"", "  ", std::nullopt},
        {" +5 ", "-3", std::nullopt},
        {"9223372036854775808", "1", s::initialValue::notANumber()},
        {"1.5", "x", s::initialValue::notANumber()},
        {"1", "one", s::step::notANumber()},
        {"\u0661", "1", s::initialValue::notANumber()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.initialValue.toStdString() + " / " + c.step.toStdString());
        EXPECT_EQ(validationMessage(placeholder, formValues(fieldIds, {c.initialValue, c.step})),
                  c.message);
    }
    EXPECT_EQ(placeholder.encode(formValues(fieldIds, {"", ""})),
              QStringLiteral("{@auto-inc-number|1|1@}"));
    // Surplus parameters add no fields: three values still give two.
    EXPECT_EQ(placeholder.configurationFields(QStringList {"1", "2", "3"}).size(), 2u);
    EXPECT_TRUE(placeholder.inputFields("{@auto-inc-number|1|1@}").empty());
}

TEST(AutoIncNumberPlaceholderTest, RewritesRichTextKeepingFormatting)
{
    AutoIncNumberPlaceholder placeholder;
    platform::TextAttributes bold;
    bold.bold = true;
    // This prefix is 4 characters long, so the token starts at index 4, on which the attribute
    // checks rely.
    platform::AttributedString text(QStringLiteral("No. "));
    text.append(QStringLiteral("{@auto-inc-number|41|1@}"), bold);
    text.append(QStringLiteral(" end"));
    const QString stored = *encodeRichText(text);
    ASSERT_FALSE(stored.startsWith(QStringLiteral("{@")));

    const std::optional<QString> rewritten = placeholder.updatedTemplateAfterUse(stored, true);
    ASSERT_TRUE(rewritten);
    EXPECT_TRUE(rewritten->startsWith(QStringLiteral("{\\rtf")));
    const std::optional<platform::AttributedString> decoded = decodeRichText(*rewritten);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->string(), QStringLiteral("No. {@auto-inc-number|42|1@} end"));
    // The rewritten token is 24 characters long and fills indexes 4 to 27; index 28 is the first
    // character of the plain tail. Bold must neither shrink nor spread during the rewrite.
    EXPECT_TRUE(decoded->attributes(4).bold);
    EXPECT_TRUE(decoded->attributes(4 + 23).bold);
    EXPECT_FALSE(decoded->attributes(0).bold);
    EXPECT_FALSE(decoded->attributes(4 + 24).bold);

    // With an image the template comes back as base64 RTFD.
    platform::TextAttachment image;
    image.contents = QByteArrayLiteral("\x89PNG\r\n\x1a\nfake");
    image.fileType = platform::TextAttachment::pngType;
    text.append(platform::AttributedString::fromAttachment(image));
    // The local text still holds 41, as the rewrite above returned a new string, so 42 is expected
    // again.
    const std::optional<QString> withImage
        = placeholder.updatedTemplateAfterUse(*encodeRichText(text), true);
    ASSERT_TRUE(withImage);
    EXPECT_TRUE(platform::Base64::decode(*withImage));
    const std::optional<platform::AttributedString> reopened = decodeRichText(*withImage);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->attachments().size(), 1u);
    EXPECT_TRUE(reopened->string().contains(QStringLiteral("{@auto-inc-number|42|1@}")));

    // Rich text that is only plain text still counts on.
    EXPECT_EQ(placeholder.updatedTemplateAfterUse("{@auto-inc-number|1|1@}", true).has_value(),
              true);
}
