#include "Quillary/Placeholders/ExpansionFormatters.h"

#include <QStringList>

namespace quillary {

namespace {

thread_local ExpansionFormatters *current = nullptr;

} // namespace

ExpansionFormatters::Scope::Scope(ExpansionFormatters &formatters)
    : m_previous(current)
{
    current = &formatters;
}

ExpansionFormatters::Scope::~Scope()
{
    current = m_previous;
}

std::optional<platform::DateFormat> ExpansionFormatters::formatter(const QString &key,
                                                                   const Make &make)
{
    if (!current) {
        return make();
    }
    const auto found = current->m_formatters.constFind(key);
    if (found != current->m_formatters.constEnd()) {
        return *found;
    }
    std::optional<platform::DateFormat> made = make();
    current->m_formatters.insert(key, made);
    return made;
}

QString ExpansionFormatters::key(const QStringList &parts)
{
    QStringList escaped;
    escaped.reserve(parts.size());
    for (const QString &part : parts) {
        escaped.append(QString(part)
                           .replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                           .replace(QLatin1Char('\n'), QLatin1String("\\n")));
    }
    return escaped.join(QLatin1Char('\n'));
}

} // namespace quillary
