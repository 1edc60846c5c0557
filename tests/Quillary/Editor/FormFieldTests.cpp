/*
 * Checks the form field factories and the string form in which fields keep their values. Each
 * field is built from a configuration and asked for its title or starting value. Strings are then
 * parsed back into indexes or an on state, and setters are checked through the configuration the
 * field hands back.
 */
#include "Quillary/Editor/FormField.h"

#include <gtest/gtest.h>

using quillary::FormField;

TEST(FormFieldTest, TitlesAndInitialValues)
{
    EXPECT_EQ(FormField::filePicker({}).title(), QString());
    EXPECT_EQ(FormField::datePicker({QStringLiteral("Day"), {}}).title(), QStringLiteral("Day"));

    quillary::TextFieldConfiguration text {
        QStringLiteral("Name"), {}, QStringLiteral("stored"), std::nullopt, false};
    // The text "stored" in the configuration does not become the starting value; that comes from
    // defaultValue, and without one it is empty.
    EXPECT_EQ(FormField::textField(text).initialValue(), QString());
    text.defaultValue = QStringLiteral("Anna");
    EXPECT_EQ(FormField::multilineTextField(text).initialValue(), QStringLiteral("Anna"));

    quillary::ComboBoxFieldConfiguration combo;
    EXPECT_EQ(FormField::comboBox(combo).initialValue(), QString());
    quillary::MultiselectFieldConfiguration multi {{}, {}, {"a", "b", "c"}, {0, 2}};
    EXPECT_EQ(FormField::multiselect(multi).initialValue(), QStringLiteral("0,2"));
    multi.defaultSelectedIndexes.clear();
    EXPECT_EQ(FormField::multiselect(multi).initialValue(), QString());
    EXPECT_EQ(FormField::checkBox({QStringLiteral("On"), true}).initialValue(), QString());
}

TEST(FormFieldTest, ReadsValuesBack)
{
    // Pieces that are not whole numbers are dropped and the rest keep their written order.
    EXPECT_EQ(FormField::multiselectIndexes(QStringLiteral("2,,x,0")), (std::vector<int> {2, 0}));
    // The leading space rules out " 1", while signed numbers parse, so 3 and -1 remain.
    EXPECT_EQ(FormField::multiselectIndexes(QStringLiteral(" 1,+3,-1")),
              (std::vector<int> {3, -1}));
    EXPECT_TRUE(FormField::checkBoxIsOn(QStringLiteral("YES")));
    EXPECT_FALSE(FormField::checkBoxIsOn(QStringLiteral("yes")));
}

TEST(FormFieldTest, OnlyTheFieldsThatMayChangeDo)
{
    FormField text = FormField::textField({});
    text.setConditionField(true);
    EXPECT_TRUE(text.textConfiguration().isConditionField);
    FormField combo = FormField::comboBox({});
    combo.setConditionField(true);
    combo.setCustomValueTitle(QStringLiteral("Other"));
    EXPECT_EQ(combo.comboBoxConfiguration().customValueTitle, QStringLiteral("Other"));
}
