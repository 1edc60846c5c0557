/*
 * Checks nine kinds as the registry hands them out: their order in the list, and for those that
 * need a form, what they do when asked without input. Both tests go through the shared prototypes,
 * so they cover the registration as well as the kinds.
 */
#include "PlaceholderTestProviders.h"

#include "Quillary/Placeholders/PlaceholderRegistry.h"

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

TEST(PlaceholderKindsTest, RegisteredInTheRegistrysOrder)
{
    const QStringList tokens {"calculated-date", "calculated-time", "date",
                              "selectable",      "multiselect",     "text",
                              "multiline-text",  "random-value",    "hyperlink"};
    const std::vector<PlaceholderPrototype> &prototypes = placeholderPrototypes();
    qsizetype previous = -1;
    // Only the relative order counts: each token must stand after the one before it, and other
    // kinds may lie between them.
    for (const QString &token : tokens) {
        const auto found = std::find_if(prototypes.begin(), prototypes.end(),
                                        [&token](const auto &p) { return p->token() == token; });
        ASSERT_NE(found, prototypes.end()) << token.toStdString();
        const qsizetype position = found - prototypes.begin();
        EXPECT_GT(position, previous) << token.toStdString();
        previous = position;
        EXPECT_TRUE((*found)->iconName().has_value());
    }
}

TEST(PlaceholderKindsTest, InputKindsStayAsWrittenWithoutInput)
{
    // The automatic pass asks every kind without input; the kinds that need the form hand the
    // token back at once rather than leaving the pass waiting.
    const std::vector<std::pair<QString, QString>> occurrences = {
        {"text", "{@text|Name@}"},
        {"multiline-text", "{@multiline-text|Notes@}"},
        {"selectable", "{@selectable|Size|S;M@}"},
        {"multiselect", "{@multiselect|Pick|a;b|Comma@}"},
        {"date", "{@date|Due|dd.MM.yyyy|English@}"},
        {"hyperlink", "{@hyperlink|Page@}"},
    };
    for (const auto &[token, encoded] : occurrences) {
        const PlaceholderPrototype prototype = placeholderPrototype(token);
        ASSERT_NE(prototype, nullptr) << token.toStdString();
        // Makes sure that the token does ask for input; without that, the checks below would prove
        // little.
        EXPECT_FALSE(prototype->inputFields(encoded).empty());
        // Passing nullopt picks the resolve overload without inputs. A missing completion would
        // leave the caller waiting, and a second one would continue it twice.
        const Resolution resolution = resolveOnce(*prototype, encoded, std::nullopt);
        EXPECT_EQ(resolution.completions, 1) << token.toStdString();
        EXPECT_EQ(resolution.value, encoded);
    }
}
