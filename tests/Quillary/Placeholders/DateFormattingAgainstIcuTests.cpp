// Our date placeholders checked against independent implementations: PyICU (ICU's own
// SimpleDateFormat and Calendar, the reference for patterns and calendar arithmetic), Node's
// Intl.DateTimeFormat (month and weekday names), and python-dateutil's relativedelta (month-end
// clamping). Each test skips with a message when its tool is missing.
#include "PlaceholderTestProviders.h"

#include "Quillary/Placeholders/CalculatedDatePlaceholder.h"
#include "Quillary/Placeholders/CalculatedTimePlaceholder.h"
#include "Quillary/Placeholders/SelectableDatePlaceholder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

// Takes any language name as a locale identifier, so the tables name locales directly.
class IdentifierLanguages : public FixedLanguagesProvider
{
public:
    platform::Locale locale(const QString &languageName) const override
    {
        return platform::Locale(languageName);
    }
};

// run() fills this in. The two texts hold whatever the process printed, also when it failed, so a
// caller can show them in its message.
struct ToolRun
{
    // True when the process started, ended normally and returned 0. A crash or another exit code
    // sets it back to false, so it tells more than that the program was found.
    bool started = false;
    QString output;
    QString errors;
};

// Blocks until the process has ended, waiting up to 10 seconds for the start and 60 for the end. A
// program that cannot be started gives a default ToolRun with empty texts.
ToolRun run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForStarted(10000)) {
        return result;
    }
    result.started = true;
    process.write(input);
    // The scripts read standard input to its end before they print anything, so without this they
    // would wait for more and no answers would come.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    // Python exits with 1 on an uncaught exception, such as a failed import. Counting that as not
    // started lets pythonWith() use a bare import as its probe.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.started = false;
    }
    return result;
}

// A Python that can import the module: the one on the path or the system's.
std::optional<QString> pythonWith(const QString &module)
{
    // The Python on the path comes first. It may belong to a virtual environment that lacks a
    // module installed as a system package, so the system's own interpreter is tried next.
    for (const QString &candidate :
         {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        if (run(candidate, {"-c", "import " + module}).started) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Runs the script with the cases as JSON on standard input; it prints one JSON array of texts.
QStringList answers(const QString &program, const QStringList &arguments, const QJsonArray &cases)
{
    const ToolRun result = run(program, arguments, QJsonDocument(cases).toJson());
    // An ASSERT macro needs a function returning void. EXPECT records the failure and goes on, and
    // the caller gets whatever could be parsed.
    EXPECT_TRUE(result.started) << result.errors.toStdString();
    QStringList out;
    // Output that is no JSON array parses to an empty one, so the loop adds nothing and the size
    // check below reports it along with the raw output.
    for (const QJsonValue &value : QJsonDocument::fromJson(result.output.toUtf8()).array()) {
        out.append(value.toString());
    }
    EXPECT_EQ(out.size(), cases.size())
        << result.output.toStdString() << result.errors.toStdString();
    return out;
}

// Entry i of both lists must belong to case i. The loop stops at the shorter list; answers() has
// by then reported a count that differs from the cases. A mismatch prints its case as JSON, which
// is enough to repeat it by hand.
void expectSameAnswers(const QStringList &ours, const QStringList &theirs, const QJsonArray &cases)
{
    for (qsizetype i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
        EXPECT_EQ(ours.at(i), theirs.at(i))
            << QJsonDocument(cases.at(i).toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
}

// Handed to ICU with the cases, so that both sides work in the same zone and meet the same clock
// changes.
QString zoneId()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// Calendar months count from 0 in ICU, hence month - 1, and clear() drops the current time that a
// new calendar starts with. The formatter takes its calendar from the locale, so without the
// gregorian keyword th_TH would print 2024 as the Buddhist year 2567.
const char *const pyIcuFormat = R"(
import icu, json, sys
cases = json.load(sys.stdin)
out = []
for c in cases:
    zone = icu.TimeZone.createTimeZone(c["zone"])
    calendar = icu.GregorianCalendar(zone)
    calendar.clear()
    calendar.set(c["year"], c["month"] - 1, c["day"], 0, 0, 0)
    formatter = icu.SimpleDateFormat(c["pattern"], icu.Locale(c["locale"] + "@calendar=gregorian"))
    formatter.setTimeZone(zone)
    out.append(formatter.format(calendar.getTime()))
print(json.dumps(out))
)";

// Each add() clamps the day before the next one runs, so the order shows in the result: 2024-02-29
// plus a year is 2025-02-28, and a month more gives 2025-03-28, whereas 13 months at once would
// give 2025-03-29. The fixed en_US_POSIX locale keeps the digits plain.
const char *const pyIcuShift = R"(
import icu, json, sys
F = icu.UCalendarDateFields
cases = json.load(sys.stdin)
out = []
for c in cases:
    zone = icu.TimeZone.createTimeZone(c["zone"])
    calendar = icu.GregorianCalendar(zone)
    calendar.clear()
    calendar.set(c["year"], c["month"] - 1, c["day"], c["hour"], c["minute"], 0)
    # The platform calendar adds the units one by one, largest first.
    for field, amount in ((F.YEAR, c["years"]), (F.MONTH, c["months"]), (F.DATE, c["days"]),
                          (F.HOUR_OF_DAY, c["hours"]), (F.MINUTE, c["minutes"]),
                          (F.SECOND, c["seconds"])):
        if amount:
            calendar.add(field, amount)
    formatter = icu.SimpleDateFormat("yyyy-MM-dd HH:mm:ss", icu.Locale("en_US_POSIX"))
    formatter.setTimeZone(zone)
    out.append(formatter.format(calendar.getTime()))
print(json.dumps(out))
)";

// Formats a whole date and picks one part out of it, so a month comes in the form used beside a
// day, in Russian the genitive. Noon UTC, formatted in UTC, keeps the machine's zone from moving
// the day. Date.UTC counts months from 0.
const char *const nodeNames = R"(
const cases = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const out = cases.map(c => {
    const parts = new Intl.DateTimeFormat(c.locale, {
        timeZone: 'UTC', calendar: 'gregory', numberingSystem: 'latn',
        weekday: 'long', year: 'numeric', month: 'long', day: 'numeric',
    }).formatToParts(Date.UTC(c.year, c.month - 1, c.day, 12));
    return parts.find(p => p.type === c.part).value;
});
console.log(JSON.stringify(out));
)";

// Works on dates without a time or zone, so clock changes play no part. isoformat() prints the
// same shape as the pattern yyyy-MM-dd used on our side.
const char *const dateutilShift = R"(
import json, sys, datetime
from dateutil.relativedelta import relativedelta
cases = json.load(sys.stdin)
print(json.dumps([(datetime.date(c["year"], c["month"], c["day"])
                   + relativedelta(years=c["years"], months=c["months"], days=c["days"])).isoformat()
                  for c in cases]))
)";

// A start day and signed steps; a unit left at 0 does not appear in the offset text.
struct Shift
{
    QDate start;
    int years = 0;
    int months = 0;
    int days = 0;
};

// Writes the shift as the token's offset: 1, -6 and 3 become "+1y-6m+3d". QString::number() brings
// its own minus, so just the plus is added. A shift of nothing still needs a term and becomes "0".
QString offsetText(const Shift &shift)
{
    QString text;
    const auto term = [&text](int amount, QChar unit) {
        if (amount != 0) {
            text += (amount > 0 ? "+" : "") + QString::number(amount) + unit;
        }
    };
    term(shift.years, 'y');
    term(shift.months, 'm');
    term(shift.days, 'd');
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// Clamping cases: month and year steps that land past the end of a shorter month, leap days,
// negative steps, and steps across year ends.
const std::vector<Shift> monthEndShifts = {
    {{2025, 1, 31}, 0, 1, 0},   {{2024, 1, 31}, 0, 1, 0},  {{2024, 3, 31}, 0, -1, 0},
    {{2024, 2, 29}, 1, 0, 0},   {{2024, 2, 29}, -4, 0, 0}, {{2024, 5, 31}, 0, 1, 0},
    {{2024, 8, 31}, 0, -6, 0},  {{2023, 12, 31}, 0, 2, 0}, {{2024, 10, 31}, 0, 4, 0},
    {{2025, 3, 30}, 0, -1, 0},  {{2024, 1, 30}, 0, 13, 0}, {{2024, 12, 31}, 0, 0, 60},
    {{2024, 2, 28}, 0, 0, 366}, {{2024, 1, 31}, 0, 1, 1},  {{2000, 2, 29}, 100, 0, 0},
};

} // namespace

// Crosses 16 locales, 9 patterns and 5 days into 720 cases, all answered by one script run, since
// starting an interpreter for each would be slow.
TEST(DateFormattingAgainstIcuTest, SelectableDatePrintsAsIcuDoes)
{
    const std::optional<QString> python = pythonWith(QStringLiteral("icu"));
    if (!python) {
        GTEST_SKIP() << "python3 with PyICU (Debian package python3-icu) not found";
    }
    const SelectableDatePlaceholder date(std::make_shared<IdentifierLanguages>());
    // The list mixes scripts, digits and week rules. ar_EG and fa have digits of their own, and en
    // and en_GB number weeks differently: 1999-12-31 lies in week 1 for the first and in week 52
    // for the second.
    const QStringList locales {"en",    "en_GB", "fr", "de", "ru", "pl", "ja", "zh",
                               "ar_EG", "th_TH", "fa", "he", "hi", "tr", "ko", "es"};
    // LLLL is the month name standing alone, D the day of the year, w the week and G the era.
    // Quoted text must come out literally, and five letters ask for the narrow names.
    const QStringList patterns {"dd.MM.yyyy", "EEEE, d MMMM yyyy", "MMM d, y", "LLLL",
                                "EEE",        "QQQQ yy",           "D w G",    "'Day' d",
                                "MMMMM EEEEE"};
    // 2024-09-08 starts at 01:00 in Chile, where the clock skips midnight.
    const std::vector<QDate> days {
        {2024, 3, 5}, {2024, 2, 29}, {1999, 12, 31}, {2031, 7, 14}, {2024, 9, 8}};
    QJsonArray cases;
    QStringList ours;
    for (const QString &locale : locales) {
        for (const QString &pattern : patterns) {
            for (const QDate &day : days) {
                cases.append(QJsonObject {{"zone", zoneId()},
                                          {"year", day.year()},
                                          {"month", day.month()},
                                          {"day", day.day()},
                                          {"pattern", pattern},
                                          {"locale", locale}});
                ours.append(date.formattedDate("{@date|Due|" + pattern + "|" + locale + "@}",
                                               {{"date", day.toString(Qt::ISODate)}}));
            }
        }
    }
    expectSameAnswers(ours, answers(*python, {"-c", pyIcuFormat}, cases), cases);
}

TEST(DateFormattingAgainstIcuTest, CalculatedShiftsAddLikeTheIcuCalendar)
{
    const std::optional<QString> python = pythonWith(QStringLiteral("icu"));
    if (!python) {
        GTEST_SKIP() << "python3 with PyICU (Debian package python3-icu) not found";
    }
    const QTimeZone zone = QTimeZone::systemTimeZone();
    std::vector<Shift> shifts = monthEndShifts;
    // Combined terms, where the order of the steps matters.
    shifts.insert(shifts.end(),
                  {{{2024, 2, 29}, 1, 1, 0},
                   {{2024, 1, 31}, 1, 1, 1},
                   {{2025, 1, 31}, 0, 1, -1},
                   {{2024, 12, 31}, -1, 2, 30},
                   {{2026, 12, 26}, 1, -6, 3}});
    QJsonArray cases;
    QStringList ours;
    for (const Shift &shift : shifts) {
        // A morning time, because midnight may not exist on a day when the clock skips it.
        const QDateTime now(shift.start, QTime(9, 30), zone);
        // The script reads every one of these keys, so units that stay at 0 must be sent too; a
        // missing key would end it with a KeyError.
        cases.append(QJsonObject {{"zone", zoneId()},
                                  {"year", shift.start.year()},
                                  {"month", shift.start.month()},
                                  {"day", shift.start.day()},
                                  {"hour", 9},
                                  {"minute", 30},
                                  {"years", shift.years},
                                  {"months", shift.months},
                                  {"days", shift.days},
                                  {"hours", 0},
                                  {"minutes", 0},
                                  {"seconds", 0}});
        const CalculatedDatePlaceholder date(fixedDate(now), fixedLanguages());
        ours.append(
            resolveOnce(date,
                        "{@calculated-date|" + offsetText(shift) + "|yyyy-MM-dd HH:mm:ss|English@}",
                        std::nullopt)
                .value);
    }
    struct TimeShift
    {
        int hours;
        int minutes;
        int seconds;
    };
    // All but the second and last cross into 2027: 90 minutes after 23:00 is 00:30 on 1 January,
    // and 86401 seconds is 23:00:01 that day. The last mixes signs: back 48 hours and 61 minutes,
    // then forward 59 seconds, to 21:59:59 on 29 December.
    const std::vector<TimeShift> times {
        {0, 90, 0}, {-1, 30, -10}, {25, 0, 0}, {0, 0, 86401}, {-48, -61, 59}};
    const QDateTime evening(QDate(2026, 12, 31), QTime(23, 0), zone);
    for (const TimeShift &shift : times) {
        cases.append(QJsonObject {{"zone", zoneId()},
                                  {"year", 2026},
                                  {"month", 12},
                                  {"day", 31},
                                  {"hour", 23},
                                  {"minute", 0},
                                  {"years", 0},
                                  {"months", 0},
                                  {"days", 0},
                                  {"hours", shift.hours},
                                  {"minutes", shift.minutes},
                                  {"seconds", shift.seconds}});
        const CalculatedTimePlaceholder time(fixedDate(evening));
        // Unlike offsetText(), this keeps zero terms and writes no plus: -1, 30 and -10 become
        // "-1h30m-10s", and 90 minutes "0h90m0s". Both spellings are thereby covered.
        const QString offset = QString::number(shift.hours) + "h" + QString::number(shift.minutes)
            + "m" + QString::number(shift.seconds) + "s";
        ours.append(resolveOnce(time, "{@calculated-time|" + offset + "|yyyy-MM-dd HH:mm:ss@}",
                                std::nullopt)
                        .value);
    }
    expectSameAnswers(ours, answers(*python, {"-c", pyIcuShift}, cases), cases);
}

TEST(DateFormattingAgainstIcuTest, MonthAndWeekdayNamesMatchIntl)
{
    // Evaluates a bare 0 and exits, which shows that node can run.
    if (!run(QStringLiteral("node"), {"-e", "0"}).started) {
        GTEST_SKIP() << "node not found";
    }
    const SelectableDatePlaceholder date(std::make_shared<IdentifierLanguages>());
    const QStringList locales {"en", "fr", "de", "es", "it", "pl", "ru", "pt", "nl", "sv", "cs"};
    QJsonArray cases;
    QStringList ours;
    for (const QString &locale : locales) {
        for (int month = 1; month <= 12; ++month) {
            // Gives the days 11 to 22, which exist in every month, and varies the weekday:
            // 2025-01-11 is a Saturday, 2025-02-12 a Wednesday.
            const QDate day(2025, month, 10 + month);
            // Pairs the part's name in Intl with the pattern that should print the same word. MMMM
            // is the form used within a date, matching the whole date the script formats; LLLL
            // would differ in Russian.
            for (const auto &[part, pattern] :
                 {std::pair {"month", "MMMM"}, std::pair {"weekday", "EEEE"}}) {
                cases.append(QJsonObject {{"locale", locale},
                                          {"year", day.year()},
                                          {"month", day.month()},
                                          {"day", day.day()},
                                          {"part", part}});
                ours.append(date.formattedDate("{@date|Due|" + QString::fromLatin1(pattern) + "|"
                                                   + locale + "@}",
                                               {{"date", day.toString(Qt::ISODate)}}));
            }
        }
    }
    expectSameAnswers(ours, answers(QStringLiteral("node"), {"-e", nodeNames}, cases), cases);
}

TEST(DateFormattingAgainstIcuTest, MonthEndClampingAgreesWithRelativedelta)
{
    const std::optional<QString> python = pythonWith(QStringLiteral("dateutil"));
    if (!python) {
        GTEST_SKIP() << "python3 with dateutil (Debian package python3-dateutil) not found";
    }
    // relativedelta adds years and months as one count of months before it clamps, so only shifts
    // with one of the two are compared here; combined ones are checked against ICU above.
    QJsonArray cases;
    QStringList ours;
    // The day is clamped before days are added: 2024-01-31 plus a month and a day goes through
    // 02-29 to 03-01. A century after 2000-02-29 is 2100-02-28, as 2100 is no leap year.
    for (const Shift &shift : monthEndShifts) {
        // The table is shared with the ICU test, so this stops the test if a combined shift is
        // ever added there.
        ASSERT_TRUE(shift.years == 0 || shift.months == 0);
        cases.append(QJsonObject {{"year", shift.start.year()},
                                  {"month", shift.start.month()},
                                  {"day", shift.start.day()},
                                  {"years", shift.years},
                                  {"months", shift.months},
                                  {"days", shift.days}});
        const CalculatedDatePlaceholder date(
            fixedDate(QDateTime(shift.start, QTime(12, 0), QTimeZone::systemTimeZone())),
            fixedLanguages());
        ours.append(resolveOnce(date,
                                "{@calculated-date|" + offsetText(shift) + "|yyyy-MM-dd|English@}",
                                std::nullopt)
                        .value);
    }
    expectSameAnswers(ours, answers(*python, {"-c", dateutilShift}, cases), cases);
}
