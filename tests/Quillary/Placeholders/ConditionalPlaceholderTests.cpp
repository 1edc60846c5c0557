/*
 * Checks the placeholders that write conditional markers into a template. The if placeholder turns
 * form values into a whole block skeleton, validates its conditions by looking for an operator,
 * and offers fewer fields when an existing token is edited. Resolving one of these placeholders
 * gives empty text.
 */
#include "Quillary/Placeholders/ConditionalMarkerPlaceholder.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

#include <gtest/gtest.h>

using namespace quillary;

namespace {

// The else-if condition comes before its switch in the arguments, but after it in the returned
// list. The switches are passed as the texts "YES" and "NO".
PlaceholderValues newIf(const QString &condition, const QString &elseIf, const QString &elseIfOn,
                        const QString &elseOn, const QString &singleLine)
{
    return {{"", "condition", condition},
            {"", "includeElseIf", elseIfOn},
            {"", "elseIfCondition", elseIf},
            {"", "includeElse", elseOn},
            {"", "singleLine", singleLine}};
}

// True needs a thrown validation error that also has a description. An error with empty text
// counts as not rejected, and exceptions of other types pass through and fail the test.
bool rejects(const BasePlaceholder &placeholder, const PlaceholderValues &values)
{
    try {
        placeholder.validate(values);
    } catch (const PlaceholderValidationError &error) {
        return !error.errorDescription().isEmpty();
    }
    return false;
}

} // namespace

TEST(ConditionalPlaceholderTest, IfWritesTheBlockSkeleton)
{
    IfPlaceholder placeholder;
    // This private use character marks a spot inside the if branch. It appears once per skeleton,
    // never in the elseif or else branch.
    const QString slot(QChar(0xE000));
    struct Case
    {
        const char *elseIf;
        const char *otherwise;
        const char *single;
        QString expected;
    };
    // In the single-line form the line feeds are left out, and the order of the markers stays the
    // same. The last row shows that a switch counts only when it is exactly "YES": "yes" writes no
    // elseif.
    const std::vector<Case> cases = {
        {"NO", "NO", "NO", "{@if|C@}\n" + slot + "\n{@endif@}"},
        {"YES", "NO", "NO", "{@if|C@}\n" + slot + "\n{@elseif|D@}\n\n{@endif@}"},
        {"NO", "YES", "NO", "{@if|C@}\n" + slot + "\n{@else@}\n\n{@endif@}"},
        {"YES", "YES", "NO", "{@if|C@}\n" + slot + "\n{@elseif|D@}\n\n{@else@}\n\n{@endif@}"},
        {"NO", "NO", "YES", "{@if|C@}" + slot + "{@endif@}"},
        {"YES", "YES", "YES", "{@if|C@}" + slot + "{@elseif|D@}{@else@}{@endif@}"},
        {"yes", "NO", "NO", "{@if|C@}\n" + slot + "\n{@endif@}"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(placeholder.encode(newIf("C", "D", c.elseIf, c.otherwise, c.single)), c.expected);
    }
    // Without the switch entries only the if marker is written, with no body and no endif. The
    // condition is trimmed, and its "|" is escaped because that character separates a token's
    // parameters.
    EXPECT_EQ(placeholder.encode({{"", "condition", " a|b == 1 "}}),
              QStringLiteral("{@if|a\\|b == 1@}"));
}

TEST(ConditionalPlaceholderTest, ValidatesConditionsByOperatorPresence)
{
    IfPlaceholder ifPlaceholder;
    EXPECT_TRUE(rejects(ifPlaceholder, newIf("Size", "", "NO", "NO", "NO")));
    EXPECT_FALSE(rejects(ifPlaceholder, newIf("Size == 2", "", "NO", "NO", "NO")));
    // A single "=" is not an operator, so this condition is refused.
    EXPECT_TRUE(rejects(ifPlaceholder, newIf("Size = 2", "", "NO", "NO", "NO")));
    EXPECT_FALSE(rejects(ifPlaceholder, newIf("status unknown", "", "NO", "NO", "NO")));
    // The else-if condition is checked only when its switch is exactly "YES". The next line passes
    // the same faulty "b" with "yes", and it is accepted.
    EXPECT_TRUE(rejects(ifPlaceholder, newIf("a == 1", "b", "YES", "NO", "NO")));
    EXPECT_FALSE(rejects(ifPlaceholder, newIf("a == 1", "b", "yes", "NO", "NO")));

    ElseIfPlaceholder elseIf;
    EXPECT_TRUE(rejects(elseIf, {{"", "condition", "Size"}}));
    EXPECT_FALSE(rejects(elseIf, {{"", "condition", "Size != 1"}}));
}

TEST(ConditionalPlaceholderTest, FieldsTitlesAndResolution)
{
    IfPlaceholder ifPlaceholder;
    // A new block asks for five values. An existing token holds just its condition, so editing it
    // leaves one field.
    EXPECT_EQ(ifPlaceholder.configurationFields(std::nullopt).size(), 5u);
    const QString existing = QStringLiteral("{@if|Size == 2@}");
    const FormFields editing = ifPlaceholder.configurationFields(QStringList {"Size == 2"});
    ASSERT_EQ(editing.size(), 1u);
    EXPECT_TRUE(editing[0].configuration.textConfiguration().isConditionField);
    EXPECT_EQ(ifPlaceholder.parameters(existing).value("condition"), QStringLiteral("Size == 2"));

    ElseIfPlaceholder elseIf;
    EXPECT_EQ(elseIf.title(QStringLiteral("{@elseif|Size == 3@}")),
              QStringLiteral("elseif Size == 3"));
    ConditionalMarkerPlaceholder endif(QStringLiteral("endif"));
    EXPECT_EQ(endif.encode({}), QStringLiteral("{@endif@}"));
    EXPECT_EQ(endif.iconName(), QStringLiteral("arrow.triangle.branch"));
    EXPECT_EQ(ConditionalMarkerPlaceholder(QStringLiteral("nope")).iconName(), std::nullopt);

    for (const BasePlaceholder *placeholder :
         std::initializer_list<const BasePlaceholder *> {&ifPlaceholder, &elseIf, &endif}) {
        // Both overloads of resolve must call back once. If one stayed silent, the checks inside
        // the lambdas would never run, and only this count would reveal it.
        int calls = 0;
        placeholder->resolve(existing, [&](const QString &value) {
            ++calls;
            EXPECT_TRUE(value.isEmpty());
        });
        placeholder->resolve(existing, {}, [&](const QString &value) {
            ++calls;
            EXPECT_TRUE(value.isEmpty());
        });
        EXPECT_EQ(calls, 2);
    }
}
