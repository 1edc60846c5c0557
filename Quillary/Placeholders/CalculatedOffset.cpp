#include "Quillary/Placeholders/CalculatedOffset.h"

#include "Platform/Text/Regex.h"
#include "Quillary/Placeholders/DecimalInteger.h"

#include <QHash>
#include <QMutex>

namespace quillary {

namespace {

QString withoutSpaces(const QString &text)
{
    return QString(text).remove(QLatin1Char(' '));
}

} // namespace

CalculatedOffset::CalculatedOffset(QString units)
    : m_units(std::move(units))
{ }

bool CalculatedOffset::isValid(const QString &text) const
{
    const QString compact = withoutSpaces(text);
    if (compact == QLatin1String("0")) {
        return true;
    }
    const QString lower = compact.toLower();
    for (const QChar unit : m_units) {
        if (lower.count(unit) > 1) {
            return false;
        }
    }
    const std::optional<platform::Regex> grammar = platform::Regex::compile(
        QStringLiteral("^([\\-\\+]?\\d+[") + m_units + QStringLiteral("]{1}){1,3}$"),
        platform::Regex::CaseInsensitive);
    return grammar && grammar->contains(compact);
}

std::optional<qint64> CalculatedOffset::amount(const QString &text, QChar unit)
{
    // One pattern per unit letter, compiled once: the amounts are read for every token.
    static QMutex mutex;
    static QHash<QChar, std::optional<platform::Regex>> terms;
    std::optional<platform::Regex> term;
    {
        QMutexLocker lock(&mutex);
        auto found = terms.find(unit);
        if (found == terms.end()) {
            found = terms.insert(
                unit,
                platform::Regex::compile(QStringLiteral("([\\-\\+]?\\d+)")
                                             + platform::Regex::escapedPattern(QString(unit)),
                                         platform::Regex::CaseInsensitive));
        }
        term = *found;
    }
    if (!term) {
        return std::nullopt;
    }
    const std::optional<platform::RegexMatch> match = term->firstMatch(withoutSpaces(text));
    if (!match) {
        return std::nullopt;
    }
    // \d also matches digits of other scripts; only ASCII digits make a number.
    return parseDecimalInteger(match->capturedText(1));
}

} // namespace quillary
