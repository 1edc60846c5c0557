/*
 * Builds a form model from a template, assigns input values and checks what the model publishes:
 * the hidden placeholders, the state of the insert button, the condition values and the values
 * handed to finish. The reference is the expansion itself, so a placeholder has to be hidden
 * exactly when its text is missing from the expanded template. FillFormWorld supplies the resolver
 * and records finished forms and multiselect requests, and a test that needs several templates
 * takes a new world for each. The later tests cover the calendar day under foreign time zones and
 * locales, and very large or unbalanced templates.
 */
#include "tests/Platform/Text/ScopedDefaultLocale.h"
#include "tests/Quillary/EditorViews/FillFormTestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <map>

using namespace quillary;
using namespace quillary::testing;

namespace {

using Values = std::map<QString, QString>;

// One template with the assignments to make and the state expected after them. An empty values map
// checks the defaults alone.
struct HidingCase
{
    const char *name;
    QString templateText;
    // First input of the placeholder with the title, set after the first refresh.
    Values values;
    // Compared as a list, so order and repeats count: {"Inner", "Outer"} does not equal {"Outer",
    // "Inner"}.
    QStringList hidden;
    bool enabled;
};

// Every text input carries "[its position]" so that the expansion shows whether it stayed.
QString markerOf(int position)
{
    // The closing bracket matters for the search in the expansion: a bare 1 would also be found in
    // the marker of position 10, while "[1]" is not part of "[10]".
    return QStringLiteral("[%1]").arg(position);
}

void fillTextsWithMarkers(PlaceholdersFillFormViewModel &model)
{
    // A copy, because setValue changes the model's own list while the loop is still walking
    // through this one.
    const std::vector<PlaceholderData> placeholders = model.placeholders.value();
    for (int i = 0; i < int(placeholders.size()); ++i) {
        if (placeholders[i].token == QStringLiteral("text")) {
            model.setValue(placeholders[i].id, QStringLiteral("value"), markerOf(i));
        }
    }
}

TEST(FillFormViewModel, HidesExactlyWhatTheExpansionRemoves)
{
    // Conditions count options from 1. With Size at its default S, `Size == 2` compares 1 with 2
    // and Medium is hidden; choosing M makes it 2 and shows it. A multiselect stores positions
    // from 0: "2,1" reaches the conditions as "3,2" and its string value as "c,b", so both Third
    // and Bee stay, while "0" becomes "1" and "a" and hides both.
    const std::vector<HidingCase> cases {
        {"no blocks: nothing hidden, an empty choice blocks",
         "{@text|A@} {@selectable|S|x;y@}",
         {},
         {},
         false},
        {"no blocks, the choice made", "{@text|A@} {@selectable|S|x;y@}", {{"S", "y"}}, {}, true},
        {"a branch not taken hides its input",
         "{@selectable|Size|S;M;L|S@}{@if|Size == 2@}{@text|Medium@}{@endif@}",
         {},
         {"Medium"},
         true},
        {"the branch taken shows it",
         "{@selectable|Size|S;M;L|S@}{@if|Size == 2@}{@text|Medium@}{@endif@}",
         {{"Size", "M"}},
         {},
         true},
        {"a token also outside every block stays",
         "{@selectable|Size|S;M|S@}{@if|Size == 2@}{@text|Name@}{@endif@} {@text|Name@}",
         {},
         {},
         true},
        {"a hidden empty choice does not block",
         "{@selectable|Size|S;M|S@}{@if|Size == 2@}{@selectable|Color|red;blue@}{@endif@}",
         {},
         {"Color"},
         true},
        {"everything hidden: the button is enabled",
         "{@if|x == 1@}{@selectable|Color|red;blue@}{@endif@}",
         {},
         {"Color"},
         true},
        {"nested blocks",
         "{@selectable|A|1;2|1@}{@if|A == 1@}{@if|A == 2@}{@text|Inner@}{@else@}{@text|Other@}"
         "{@endif@}{@else@}{@text|Outer@}{@endif@}",
         {},
         {"Inner", "Outer"},
         true},
        {"astral characters and CRLF count in UTF-16 units",
         "😀😀\r\n{@selectable|Size|S;M|S@}\r\n{@if|Size == 2@}\r\n😀{@text|Far@}\r\n{@endif@}"
         "\r\n😀{@text|Near@}",
         {},
         {"Far"},
         true},
        {"the search is case-sensitive",
         "{@selectable|Size|S;M|S@}{@if|Size == 2@}{@text|Name@}{@endif@}{@TEXT|Name@}",
         {},
         {"Name"},
         true},
        {"a date compares as it is written",
         "{@date|Day|yyyy@}{@if|Day == 1999@}{@text|Party@}{@endif@}",
         {},
         {"Party"},
         true},
        {"a multiselect compares its positions",
         "{@multiselect|Pick|a;b;c@}{@if|Pick % 3@}{@text|Third@}{@endif@}"
         "{@if|Pick-string-value ~~ b@}{@text|Bee@}{@endif@}",
         {{"Pick", "2,1"}},
         {},
         true},
        {"a multiselect without those positions",
         "{@multiselect|Pick|a;b;c@}{@if|Pick % 3@}{@text|Third@}{@endif@}"
         "{@if|Pick-string-value ~~ b@}{@text|Bee@}{@endif@}",
         {{"Pick", "0"}},
         {"Third", "Bee"},
         true},
    };
    for (const HidingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that lastDecoded, read further down, holds nothing from an
        // earlier template.
        FillFormWorld world;
        auto model = world.model(c.templateText);
        // Markers go in before the case's own values, so a value meant for a text input would
        // replace its marker and not the reverse.
        fillTextsWithMarkers(*model);
        for (const auto &[title, value] : c.values) {
            setFirst(*model, title, value);
        }
        EXPECT_EQ(hiddenTitles(*model), c.hidden);
        // An empty choice disables the button only while its input is shown. That is why the case
        // with the hidden Color expects true although nothing was picked there.
        EXPECT_EQ(model->isInsertButtonEnabled.value(), c.enabled);
        // Kept entries or not, the conditions see what the resolver makes of the whole form.
        EXPECT_EQ(model->conditionValues(),
                  world.resolver.formValues(world.lastDecoded, model->submittedValues()));

        // What the form hides, the expansion drops, and the other way round.
        const QString expanded = world.expand(c.templateText, model->submittedValues());
        const std::vector<PlaceholderData> placeholders = model->placeholders.value();
        const QSet<QString> hidden = model->hiddenPlaceholderIds.value();
        for (int i = 0; i < int(placeholders.size()); ++i) {
            if (placeholders[i].token == QStringLiteral("text")) {
                // Checks both directions at once. In the nested case A is 1, so the markers [1] of
                // Inner and [3] of Outer must be gone from the expansion while [2] of Other must
                // be there.
                EXPECT_EQ(expanded.contains(markerOf(i)), !hidden.contains(placeholders[i].id))
                    << markerOf(i).toStdString() << " in " << expanded.toStdString();
            }
        }
    }
}

TEST(FillFormViewModel, StartsUnrefreshedAndRefreshesAfterEveryAssignment)
{
    FillFormWorld world;
    const QString text
        = QStringLiteral("{@selectable|Size|S;M|S@}{@if|Size == 2@}{@text|Medium@}{@endif@}");
    // Built directly and not through world.model, whose models arrive refreshed, to see the state
    // before the first refreshState: nothing is hidden yet and the button is off.
    PlaceholdersFillFormViewModel model(world.placeholdersOf(text), text, world.resolver, {}, {});
    EXPECT_TRUE(model.hiddenPlaceholderIds.value().isEmpty());
    EXPECT_FALSE(model.isInsertButtonEnabled.value());
    model.refreshState();
    EXPECT_EQ(hiddenTitles(model), QStringList {"Medium"});

    int published = 0;
    const platform::Cancellable counting
        = model.hiddenPlaceholderIds.sink([&](const QSet<QString> &) { ++published; });
    // Subscribing may already have delivered the current set, so the count starts again from here.
    published = 0;
    EXPECT_TRUE(setFirst(model, "Medium", "kept while hidden"));
    // Medium is hidden before and after this assignment, so the set is the same, yet it is
    // published again: one publication per assignment, not per difference.
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(setFirst(model, "Size", "M"));
    EXPECT_EQ(published, 2);
    EXPECT_TRUE(hiddenTitles(model).isEmpty());
    // Hiding a placeholder leaves its value alone, so the text typed while Medium was hidden is
    // there when Size brings it back.
    EXPECT_EQ(placeholderTitled(model, "Medium").inputs.front().value, "kept while hidden");
    EXPECT_FALSE(setFirst(model, "Size", "M")) << "an unchanged value assigns nothing";
    EXPECT_EQ(published, 2);

    // A whole new list, as a binding would write it, is refreshed too.
    std::vector<PlaceholderData> placeholders = model.placeholders.value();
    // The first placeholder is Size. Going from M back to S makes the condition compare 1 with 2
    // again, which hides Medium without any call to refreshState.
    placeholders.front().inputs.front().value = QStringLiteral("S");
    model.placeholders = placeholders;
    EXPECT_EQ(hiddenTitles(model), QStringList {"Medium"});
    // An id that matches no placeholder is reported with false, like an unchanged value, and
    // assigns nothing.
    EXPECT_FALSE(model.setValue(QStringLiteral("no such id"), QStringLiteral("value"), "x"));
}

TEST(FillFormViewModel, ConditionValuesAreTheOnesTheExpansionBuilds)
{
    FillFormWorld world;
    const QString text = QStringLiteral(
        "{@selectable|Size|S;M;L@}{@text|T|one@}{@text|T|two@}{@date|Day|dd.MM.yyyy@}"
        "{@multiselect|Pick|a;b;c@}{@multiline-text|Note@}{@hyperlink|Site@}");
    auto model = world.model(text);
    setFirst(*model, "Size", "M");
    // Positions from 0 in the order they were picked. That order is kept and not sorted, which
    // gives "3,1" for the positions and "c,a" for the strings below.
    setFirst(*model, "Pick", "2,0");
    // The literal holds a backslash followed by the letter n, not a line break. The condition
    // value checked below has the real line break.
    setFirst(*model, "Note", "a\\nb");
    const PlaceholderData &day = placeholderTitled(*model, "Day");
    model->setDate(day.id, QStringLiteral("date"),
                   QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::LocalTime));

    const ConditionValues values = model->conditionValues();
    EXPECT_EQ(values.value("Size"), "2");
    EXPECT_EQ(values.value("Size-string-value"), "M");
    EXPECT_EQ(values.value("T"), "two") << "a later placeholder of the same title wins";
    EXPECT_EQ(values.value("Day"), "05.03.2025") << "the date as the token writes it";
    EXPECT_EQ(values.value("Pick"), "3,1");
    EXPECT_EQ(values.value("Pick-string-value"), "c,a");
    // Where the expansion reads more into a value than the plain text, the form follows it.
    EXPECT_EQ(values.value("Note"), "a\nb");
    EXPECT_EQ(values, world.resolver.formValues(world.lastDecoded, model->submittedValues()));

    // The "(empty)" entry can be chosen like an option, but conditions see it as an empty string
    // and not as a position.
    setFirst(*model, "Size", "(empty)");
    EXPECT_EQ(model->conditionValues().value("Size"), "");
}

TEST(FillFormViewModel, FinishHandsBackEveryInputHiddenOnesIncluded)
{
    FillFormWorld world;
    const QString text = QStringLiteral(
        "{@selectable|Size|S;M|S@}{@if|Size == 2@}{@text|Medium|deep@}{@endif@}{@date|Day@}");
    auto model = world.model(text);
    const PlaceholderData &day = placeholderTitled(*model, "Day");
    model->setDate(day.id, QStringLiteral("date"),
                   QDateTime(QDate(2025, 3, 5), QTime(9, 30), Qt::LocalTime));
    // Medium must really be hidden at this point, otherwise finding its default "deep" among the
    // finished values would prove nothing about hidden inputs.
    ASSERT_EQ(hiddenTitles(*model), QStringList {"Medium"});
    model->finish();
    ASSERT_EQ(world.finished.size(), 1u);
    const std::vector<PlaceholderData> &placeholders = model->placeholders.value();
    // The values follow the order of the placeholders in the template, and the field id depends on
    // the kind of input. The date is handed back as a plain ISO day, without the 9:30 it was set
    // with.
    const PlaceholderValues expected {
        {placeholders[0].id, "selectedValue", "S"},
        {placeholders[1].id, "value", "deep"},
        {placeholders[2].id, "date", "2025-03-05"},
    };
    EXPECT_EQ(world.finished.front(), expected);
}

// Only a combo box can be left incomplete by an empty value. A check box or a file picker makes
// the form incomplete even when it has a value, as "YES" shows.
TEST(FillFormViewModel, CompletenessByFieldKind)
{
    const auto input = [](FormField field, const QString &value) {
        // The ids and the token are the same for every input, so the cases differ only in field
        // kind and value.
        return PlaceholderFilledInputData {"p", "f", std::move(field), "{@x@}", value, {}};
    };
    const FormField combo = FormField::comboBox({"C", {}, {"(empty)", "a"}, true, {}, {}});
    const FormField text = FormField::textField({"T", {}, {}, {}, false});
    const FormField multi = FormField::multiselect({"M", {}, {"a"}, {}});
    const FormField date = FormField::datePicker({"D", {}});
    const struct
    {
        const char *name;
        std::vector<PlaceholderFilledInputData> inputs;
        bool complete;
    } cases[] = {
        {"no inputs", {}, true},
        {"empty text, selection and date",
         {input(text, ""), input(multi, ""), input(date, "")},
         true},
        {"a choice", {input(combo, "a")}, true},
        {"the empty entry is a choice", {input(combo, "(empty)")}, true},
        {"no choice", {input(text, "x"), input(combo, "")}, false},
        {"a check box", {input(FormField::checkBox({"B", true}), "YES")}, false},
        {"a file picker", {input(FormField::filePicker({}), "")}, false},
    };
    // One incomplete input is enough: the filled text "x" does not make up for the combo box
    // without a choice.
    for (const auto &c : cases) {
        EXPECT_EQ(PlaceholdersFillFormViewModel::isComplete(c.inputs), c.complete) << c.name;
    }
}

TEST(FillFormViewModel, MultiselectSummaryFollowsTheValue)
{
    const FormField field = FormField::multiselect({"Toppings", {}, {"a", "b", "c"}, {}});
    // Parts that are no number or have no item are skipped, and the title stands in when nothing
    // is left. From "5,1" only position 1 remains and gives "b"; "x, 1" gives the title because
    // the blank before the 1 spoils that part. "-0" counts as 0, order is kept and repeats stay,
    // so "1,1" reads "b, b".
    const struct
    {
        QString value;
        QString summary;
    } cases[] = {
        {"5,1", "b"},         {"2,,x,0", "c, a"},   {"", "Toppings"},
        {"x, 1", "Toppings"}, {"5,1,x,-0", "b, a"}, {"1,1", "b, b"},
    };
    for (const auto &c : cases) {
        const PlaceholderFilledInputData input {"p", "selectedValues", field, "{@x@}", c.value, {}};
        EXPECT_EQ(PlaceholdersFillFormViewModel::multiselectSummary(input), c.summary)
            << c.value.toStdString();
    }
}

// Sets TZ for one test and puts it back.
class ScopedTimeZone
{
public:
    // The old value is read in the initialiser list, before the body overwrites it. TZ belongs to
    // the whole process, so the change reaches every thread until the destructor runs.
    explicit ScopedTimeZone(const char *zone)
        : m_saved(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it read last. Without this call local times could still be
        // worked out in the previous zone.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had) {
            qputenv("TZ", m_saved);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    // A copy would put the old zone back a second time, possibly while the original is still in
    // use.
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray m_saved;
    // qgetenv returns an empty array both for an unset and for an empty variable. This flag tells
    // them apart, so that an unset TZ is removed again and not left behind as an empty one.
    bool m_had;
};

// The day is the one the picker shows on the local clock, written in the Gregorian calendar with
// ASCII digits whatever the locale's calendar, and the date placeholder writes that same day.
TEST(FillFormViewModel, ADateIsTheCalendarDayThePickerShows)
{
    const char *locales[]
        = {"en_US", "th_TH", "th_TH@calendar=buddhist", "ja_JP@calendar=japanese"};
    const struct
    {
        const char *zone;
        QTime time;
        // The day in March 2025 on which the picked instant falls in UTC. One minute past midnight
        // on the 5th at UTC+14 is 10:01 on the 4th, and 23:59 on the 5th at UTC−11 is 10:59 on the
        // 6th.
        int utcDay;
    } picks[] = {
        {"Pacific/Kiritimati", QTime(0, 1), 4}, // UTC+14
        {"Pacific/Kiritimati", QTime(23, 59), 5}, {"Pacific/Pago_Pago", QTime(23, 59), 6}, // UTC−11
        {"Pacific/Pago_Pago", QTime(0, 1), 5},    {"UTC", QTime(0, 0), 5},
    };
    // Writes the day in its numeric form, with an English month name whatever the default locale,
    // and through a condition, so the three uses of the date must agree.
    const QString text
        = QStringLiteral("{@date|Day|yyyy-MM-dd@} / {@date|Long|d MMMM yyyy|English@}"
                         "{@if|Day == 2025-03-05@} same day{@endif@}");
    for (const char *locale : locales) {
        const testsupport::ScopedDefaultLocale scopedLocale(locale);
        for (const auto &pick : picks) {
            SCOPED_TRACE(std::string(locale) + " " + pick.zone + " "
                         + pick.time.toString().toStdString());
            // The zone has to be in force before the model and the picked time are made, since
            // both work with local time.
            const ScopedTimeZone scopedZone(pick.zone);
            FillFormWorld world;
            auto model = world.model(text);
            const QDateTime picked(QDate(2025, 3, 5), pick.time, Qt::LocalTime);
            // Guards the test itself: if the system did not know the zone, the picks would not
            // cross a UTC day and the checks below would show little.
            ASSERT_EQ(picked.toUTC().date(), QDate(2025, 3, pick.utcDay)) << "the zone is in force";
            for (const PlaceholderData &placeholder : model->placeholders.value()) {
                // The picker's instant, however it is held.
                model->setDate(placeholder.id, QStringLiteral("date"), picked.toUTC());
            }
            const PlaceholderValues values = model->submittedValues();
            ASSERT_EQ(values.size(), 2u);
            EXPECT_EQ(values[0].value, "2025-03-05");
            EXPECT_EQ(values[1].value, "2025-03-05");
            EXPECT_EQ(world.expand(text, values), "2025-03-05 / 5 March 2025 same day");
        }
    }
}

TEST(FillFormViewModel, ADefaultDateIsTodayOnTheLocalClock)
{
    // At UTC+14 the local date is a day ahead of the UTC date for 14 of 24 hours, so a default
    // taken from UTC would differ from these reads most of the time.
    const ScopedTimeZone scopedZone("Pacific/Kiritimati");
    FillFormWorld world;
    const QString before = QDate::currentDate().toString(Qt::ISODate);
    auto model = world.model(QStringLiteral("{@date|Day@}"));
    const QString after = QDate::currentDate().toString(Qt::ISODate);
    const QString value = model->submittedValues().front().value;
    // Midnight may pass between the reads.
    EXPECT_TRUE(value == before || value == after) << value.toStdString();
}

TEST(FillFormViewModel, AnOccurrenceNotInTheTemplateStaysVisible)
{
    FillFormWorld world;
    const QString other = QStringLiteral("{@if|x == 1@}{@text|Gone@}{@endif@}");
    // The placeholder comes from one template and the model gets another. "Gone |x" does not occur
    // in the second, so the model cannot place it in the untaken block and leaves it visible.
    PlaceholdersFillFormViewModel model(world.placeholdersOf(QStringLiteral("{@text|Gone |x@}")),
                                        other, world.resolver, {}, {});
    model.refreshState();
    EXPECT_TRUE(model.hiddenPlaceholderIds.value().isEmpty());
}

TEST(FillFormViewModel, MultiselectRequestsGoToTheCreator)
{
    FillFormWorld world;
    auto model = world.model(QStringLiteral("{@multiselect|Pick|a;b@}"));
    model->showMultiselect({QStringLiteral("Pick"), {"a", "b"}, {1}, {}});
    ASSERT_EQ(world.requests.size(), 1u);
    EXPECT_EQ(world.requests.front().selectedItems, std::set<int>({1}));
    // The last two arguments are empty here, so showMultiselect and finish have nobody to call and
    // must simply return.
    PlaceholdersFillFormViewModel silent({}, QString(), world.resolver, {}, {});
    silent.showMultiselect({});
    silent.finish();
}

// Forms nobody would write stay usable: each refresh is bounded, nothing crashes.
TEST(FillFormViewModel, HostileFormsStayResponsive)
{
    QString many;
    for (int i = 0; i < 400; ++i) {
        // Each block contains the text that the next block's condition reads, so the conditions
        // form a chain 400 levels deep, closed by the 400 endif tokens below.
        many += QStringLiteral("{@if|T%1 == x@}{@text|T%2@}").arg(i).arg(i + 1);
    }
    for (int i = 0; i < 400; ++i) {
        many += QStringLiteral("{@endif@}");
    }
    QString repeated;
    for (int i = 0; i < 3000; ++i) {
        // Even rounds put the token outside every block and odd rounds inside one. The same title
        // thus stands 1500 times in each position, which makes finding the right occurrence
        // costly.
        repeated += i % 2 ? QStringLiteral("{@if|A == 1@}{@text|A@}{@endif@}")
                          : QStringLiteral("{@text|A@} ");
    }
    const struct
    {
        const char *name;
        QString text;
        Values values;
    } cases[] = {
        {"hundreds of nested inputs", many, {{"T0", "x"}, {"T1", "x"}}},
        {"one token thousands of times", repeated, {{"A", "1"}}},
        {"unbalanced blocks",
         "{@endif@}{@if|a == 1@}{@text|A@}{@if|b == 2@}{@else@}{@else@}{@text|B@}{@elseif|c@}"
         "{@endif@}{@endif@}{@endif@}{@if|A ==@}{@text|C@}",
         {{"A", "1"}}},
        {"a multiselect value with junk",
         "{@multiselect|P|a;b;c@}{@if|P % 6@}{@text|X@}{@endif@}",
         {{"P", "5,1,x,-0"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FillFormWorld world;
        QElapsedTimer timer;
        // Started before the model is made, so that building it and its first refresh count
        // towards the limit too.
        timer.start();
        auto model = world.model(c.text);
        for (const auto &[title, value] : c.values) {
            setFirst(*model, title, value);
        }
        model->finish();
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(world.finished.size(), 1u);
    }
}

} // namespace
